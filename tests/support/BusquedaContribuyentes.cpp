#include "support/BusquedaContribuyentes.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "shell/Contribuyentes.h"

namespace orve::test {

void ProbarBusquedaDeContribuyentes(Database& db) {
    const struct {
        const char* nombre;
        const char* cuit;
    } filas[] = {
        {"PÉREZ SA", "30-50001091-2"},     {"Gómez, Ana", "27-00000000-6"},
        {"NUÑEZ HNOS", "20-12345678-6"},   {"Nunez Carlos", "20-22222222-3"},
        {"FONDO 500 SA", "23-33333333-9"}, {"ÁLVAREZ", "24-44444444-5"},
    };
    for (const auto& f : filas)
        AgregarContribuyente(
            db, Contribuyente{0, QString::fromUtf8(f.nombre), {}, {}, QString::fromUtf8(f.cuit)},
            QString());

    const struct {
        const char* busqueda;
        QStringList esperados;
    } casos[] = {
        // Everyone, by name: accents file with their letter, ñ after every n.
        {"", {"ÁLVAREZ", "FONDO 500 SA", "Gómez, Ana", "Nunez Carlos", "NUÑEZ HNOS", "PÉREZ SA"}},
        {"pérez", {"PÉREZ SA"}},  // letter case folds
        {"perez", {"PÉREZ SA"}},  // accents fold too
        {"alvarez", {"ÁLVAREZ"}},
        {"nunez", {"Nunez Carlos"}},  // but ñ is a letter of its own
        {"álvarez", {"ÁLVAREZ"}},
        {"ñ", {"NUÑEZ HNOS"}},
        {"nu?ez", {"Nunez Carlos", "NUÑEZ HNOS"}},  // '?' one character
        {"fondo*sa", {"FONDO 500 SA"}},             // '*' any run
        {"*", {"ÁLVAREZ", "FONDO 500 SA", "Gómez, Ana", "Nunez Carlos", "NUÑEZ HNOS", "PÉREZ SA"}},
        {"50#", {"FONDO 500 SA", "PÉREZ SA"}},  // '#' one digit, in a name or a CUIT
        {"[áe]lvarez", {"ÁLVAREZ"}},            // a set
        {"[!ñ]ez", {"ÁLVAREZ", "Gómez, Ana", "Nunez Carlos", "PÉREZ SA"}},  // a set left out
        {"12345678", {"NUÑEZ HNOS"}},                                       // part of a CUIT
        {"  GÓMEZ ", {"Gómez, Ana"}},  // blanks around are dropped
    };
    for (const auto& c : casos) {
        QStringList nombres;
        for (const Contribuyente& x : ListarContribuyentes(db, QString::fromUtf8(c.busqueda)))
            nombres << x.nombre;
        EXPECT_EQ(nombres, c.esperados) << c.busqueda;
    }
}

}  // namespace orve::test
