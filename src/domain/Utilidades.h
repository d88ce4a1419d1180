#pragma once

#include <QDate>
#include <QString>
#include <cstdint>

namespace orve {

// True when the text is exactly eleven ASCII digits whose weighted sum (5432765432 1, check
// digit included) is a multiple of 11.
bool ValidarCuit(const QString& cuitSinGuiones);

// Registration number: digits only, its first seven at least 100001, and the last digit the
// mod-11 check digit of the others (weights 8 down to 2).
bool ValidarIngBrut(const QString& numero);

// True when every character is an ASCII digit; an empty text has none that is not.
bool SonDigitos(const QString& texto);

// True for a CUIT as it is stored and compared: "##-########-#", digits and two hyphens.
bool EsCuitConGuiones(const QString& cuit);

// The text without any "-"; every other character kept in order.
QString QuitarGuiones(const QString& texto);

// Voucher number of a return: hour digit, day digit and the last five digits of the tick
// count; always seven decimal digits.
QString GenerarNumComp();
QString GenerarNumComp(std::uint32_t tickCount, int hora, int dia);

// "dd/mm/yyyy" -> "yyyymmdd", taken by position (a shorter text gives what those positions
// hold).
QString ConvertirFechaAAAAMMDD(const QString& fecha);

// A stored text as a question or a list shows it: at most `largo` characters, the cut marked
// with "…" (the mark counts as one of them); a shorter text unchanged. A pair of UTF-16 halves
// is never split.
QString TextoParaMostrar(const QString& texto, qsizetype largo);
// How much of a stored name a question or a label shows.
inline constexpr qsizetype kLargoMostrado = 60;

// Saturday or Sunday.
bool EsFinDeSemana(const QDate& fecha);

}  // namespace orve
