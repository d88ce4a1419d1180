// A desk of its own process for the tests that kill one: it connects to the address it is given
// as the program does, opens its session, holds return 9 and stores a provisional row, writes
// that row's id and its session's and then waits on its standard input until it is killed.
#include <QString>
#include <cstdio>
#include <exception>

#include "db/ServerDatabase.h"
#include "db/SesionServidor.h"

using namespace orve;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: mesa_de_prueba DIRECCION\n");
        return 2;
    }
    try {
        auto db = ServerDatabase::connect(
            {QString::fromUtf8(argv[1]), QStringLiteral("mesa-que-muere"), {}});
        AbrirSesion(*db);
        if (Tener(*db, ClaveDeclaracion(9))) return 3;
        db->prepare(
              "INSERT INTO Form_Zup3 (Zup_CUIT, Zup_Provisional, Zup_Sesion) "
              "VALUES ('x', 1, ?1)")
            .bind(1, db->sesion())
            .run();
        std::printf("%lld %lld\n", static_cast<long long>(db->lastInsertId()),
                    static_cast<long long>(*db->sesion()));
        std::fflush(stdout);
        for (int c; (c = std::getchar()) != EOF;) {
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
