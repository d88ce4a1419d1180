#pragma once

#include <QString>
#include <memory>
#include <span>

#include "db/Database.h"

namespace orve {

// One upgrade step: takes a database of version N to N + 1 (see the step table in Esquema.cpp).
// It runs inside the upgrade's transaction; throwing DbError refuses the file, which is left as
// it was.
using PasoEsquema = void (*)(Database& db);

// The version of the schema this program writes and reads: 1 plus the number of upgrade steps.
int VersionEsquema();

// Builds the schema on an empty database up to `version` (the current one unless a test asks
// for an older file): the version-1 tables, then each step in turn, so a new file and an
// upgraded one end alike. Runs inside the caller's transaction, if any. Throws DbError.
void CrearEsquema(Database& db, int version = VersionEsquema());

// Takes a database of version `desde` to `hasta` through the upgrade steps, as an upgrade does,
// and records `hasta`. Runs inside the caller's transaction, if any. Throws DbError.
void AplicarPasosEsquema(Database& db, int desde, int hasta);

// The version a file records in PRAGMA user_version (0 for a database this program never
// wrote).
int LeerVersionEsquema(Database& db);

// Brings an open file to the current version: an older one is upgraded step by step from its
// own version, every step and the new version number in one transaction. A file newer than
// this program, or one it never wrote (version 0), is refused with DbError and not written to;
// so is one whose upgrade fails, which the rollback leaves as it was.
void ActualizarEsquema(Database& db);
// The same with another step table (tests): steps[i] takes version i + 1 to i + 2.
void ActualizarEsquema(Database& db, std::span<const PasoEsquema> pasos);

// A file written by a newer program than this one.
class BasePosterior : public DbError {
  public:
    using DbError::DbError;
};

// Something that is not a regular file once its links are followed: a folder, a device, a pipe.
class NoEsArchivoComun : public DbError {
  public:
    using DbError::DbError;
};

// Opens a database file of this program (Database::open) and checks that this program can use
// its version: what is not a regular file is refused with NoEsArchivoComun before it is opened; a
// file newer than the program with BasePosterior, one it never wrote with DbError;
// one that holds what this program never writes at its version (ComprobarBasePropia, its
// counters, its identity) with BaseAjena. Nothing is written, so the file can be read before the
// user is checked; an older file is upgraded only when it is taken into use (EstablecerBaseDatos),
// under its lock.
std::unique_ptr<Database> AbrirBase(const QString& path, const QString& key);

// Whether the text is the address of a server (postgresql:// or postgres://) rather than a file.
bool EsDireccionServidor(const QString& texto);

}  // namespace orve
