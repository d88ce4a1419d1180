#pragma once

namespace orve {

// Opens the configured help file; nothing when no help file is configured.
void MostrarAyuda(int contexto);

}  // namespace orve
