#pragma once

// A temporary database with both CP01 forms' shared state reset, at a fixed date, and the forms
// behaving as when started without a command line.
#include "registration/FormCP01Base.h"
#include "registration/Frm_CP01_Fisica.h"
#include "registration/Frm_CP01_Juridica.h"
#include "support/FixedClock.h"
#include "support/Harness.h"

namespace orve::test {

class BaseCP01 : public BaseTemporal {
  protected:
    FixedClock reloj{QDate(2024, 6, 12)};

    void SetUp() override {
        BaseTemporal::SetUp();
        Frm_CP01_Fisica::estado() = {};
        Frm_CP01_Juridica::estado() = {};
        FormCP01Base::forzarLineaDeComandos(false);
    }
    void TearDown() override {
        FormCP01Base::forzarLineaDeComandos(std::nullopt);
        BaseTemporal::TearDown();
    }
};

}  // namespace orve::test
