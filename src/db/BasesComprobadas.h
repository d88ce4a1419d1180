#pragma once

#include <QString>

namespace orve {

// The files whose stored texts were last known good. Reading every text of a large office's file
// takes seconds, and only a file someone else wrote can hold a text longer than its box: the
// program notes each file as it leaves it, by device, inode, size and the times of its last
// change, and at the next opening checks the texts again only when any of them differs. The
// inode's change time cannot be set back by a user, so a file written by anything else after
// the program left it is always read whole. The notes live in the user's configuration folder,
// readable by the user only.

// Whether `ruta` (a real path) is still exactly the file the program noted when it last left it.
bool TextosYaComprobados(const QString& ruta);

// Notes `ruta` as the program leaves it (its connection closed). A note that cannot be written
// only costs the next opening a full read.
void RecordarBaseComprobada(const QString& ruta);

}  // namespace orve
