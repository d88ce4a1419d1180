#pragma once

#include <gtest/gtest.h>

#include <QString>

#include "support/Harness.h"

namespace orve::test {

// The user's decimal and thousands separators a table of cases runs under.
struct Separadores {
    char decimal;
    char miles;
};

inline std::string NombreSeparadores(const ::testing::TestParamInfo<Separadores>& info) {
    return info.param.decimal == ',' ? "DecimalComa" : "DecimalPunto";
}

// Cases are written as a user of a decimal comma types and reads them ("1.234,5"); under a
// decimal point the two separators trade places ("1,234.5").
class ConSeparadores : public ::testing::TestWithParam<Separadores> {
  protected:
    ConSeparadores() : regional_(QLatin1Char(GetParam().decimal), QLatin1Char(GetParam().miles)) {}

    QString t(const char* escrito) const {
        QString s = QString::fromUtf8(escrito);
        if (GetParam().decimal == ',') return s;
        for (QChar& c : s) {
            if (c == QLatin1Char(','))
                c = QLatin1Char('.');
            else if (c == QLatin1Char('.'))
                c = QLatin1Char(',');
        }
        return s;
    }

  private:
    RegionalFijo regional_;
};

#define ORVE_CON_AMBOS_SEPARADORES(Suite)                                            \
    INSTANTIATE_TEST_SUITE_P(, Suite,                                                \
                             ::testing::Values(::orve::test::Separadores{',', '.'},  \
                                               ::orve::test::Separadores{'.', ','}), \
                             ::orve::test::NombreSeparadores)

}  // namespace orve::test
