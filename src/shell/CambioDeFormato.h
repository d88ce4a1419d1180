#pragma once

namespace orve {

// The database in use, when it opened in a cipher format other than the program's (written by an
// earlier version on Debian 12, or with SQLCipher 4's own defaults), is told to the user and
// changed into the program's format: under its lock, after its automatic copy (the file's bytes,
// which keep the old format), with the free space checked first and the progress shown; then it
// is opened again with the lock taken on the new file. A file that cannot be changed keeps being
// used in its old format, the reason told. Call it once the login has taken the database into
// use. False when the changed file could not be opened again: no database is in use then.
bool CambiarFormatoDeLaBase();

}  // namespace orve
