/*
 * Tests the Jet-style pattern matcher (likeJet with escapeLike) and the Database wrapper: opening
 * an existing file only, creating a new one, checking the key, rolling back an uncommitted
 * Transaction, and sorting with the UNICODE_NOCASE collation. Each DatabaseFile test starts from a
 * fresh temporary folder in which ruta() names a file that does not exist yet.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "db/Database.h"
#include "domain/Importe.h"

using namespace orve;

namespace {

// Each case is text, pattern and expected result. '*' matches any run, '?' one character, '#' one
// digit, brackets a class ('!' negates it). '%' and '_' stay literal. Case and accents fold, but ñ
// never matches n.
TEST(LikeJet, ComodinesYMayusculas) {
    struct Caso {
        const char* texto;
        const char* patron;
        bool coincide;
    } casos[] = {
        {"PÉREZ SA", "*pérez*", true},
        {"Pérez", "PÉREZ", true},
        {"GOMEZ", "G?MEZ", true},
        {"20-123", "*#-1*", true},
        {"20-123", "*#a*", false},
        {"50% OFF", "50%*", true},
        {"500 OFF", "50%*", false},  // '%' is an ordinary character
        {"A_B", "A_B", true},
        {"AXB", "A_B", false},
        {"B", "[A-C]", true},
        {"D", "[!A-C]", true},
        {"", "*", true},
        {"abc", "a*c*", true},
        // Accents fold as letter case does; the ñ stays apart from the n.
        {"PÉREZ", "perez", true},
        {"Gomez", "GÓMEZ", true},
        {"Ñandú", "ñandu", true},
        {"NUÑEZ", "nunez", false},
        {"Nunez", "NUÑEZ", false},
        {"Ü", "[u]", true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(likeJet(QString::fromUtf8(c.texto), QString::fromUtf8(c.patron)), c.coincide)
            << c.texto << " LIKE " << c.patron;
}

// The patterns hold ten '*' over 60 letters. "xaybzc" matches with '*'="x", '?'="y" and the last
// '*'="z". "xaybz" has no closing 'c'.
TEST(LikeJet, MuchosAsteriscosNoTrabanLaBusqueda) {
    // Backtracking over every '*' would take minutes here.
    const QString largo(60, QLatin1Char('a'));
    EXPECT_FALSE(likeJet(largo, "a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(likeJet(largo + "b", "a*a*a*a*a*a*a*a*a*a*b"));
    EXPECT_TRUE(likeJet("xaybzc", "*a?b*c"));
    EXPECT_FALSE(likeJet("xaybz", "*a?b*c"));
}

// After escaping, '*', '?', '#' and '[' only match themselves, though letter case still folds ("a"
// matches "A"). So "AXBY1" no longer fits where '*' and '?' would have taken "X" and "Y1".
TEST(LikeJet, EscaparDejaLiteralesLosComodines) {
    EXPECT_TRUE(likeJet("A*B?#[", escapeLike("a*b?#[")));
    EXPECT_FALSE(likeJet("AXBY1", escapeLike("a*b?#")));
}

class DatabaseFile : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString ruta() const { return dir.filePath("x.db"); }
};

// Each refused open, whether of a missing path, a folder or 4096 bytes of garbage, must throw
// DbError without creating the file or writing to it.
TEST_F(DatabaseFile, OpenNeverCreatesAndKeepsTheDiskUntouched) {
    EXPECT_THROW(Database::open(ruta(), "k"), DbError);
    EXPECT_FALSE(QFile::exists(ruta()));
    EXPECT_THROW(Database::open(dir.path(), "k"), DbError);  // a folder
    QFile basura(ruta());
    ASSERT_TRUE(basura.open(QIODevice::WriteOnly));
    basura.write(QByteArray(4096, 'x'));
    basura.close();
    EXPECT_THROW(Database::open(ruta(), "k"), DbError);
    QFile leido(ruta());
    ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
    EXPECT_EQ(leido.readAll(), QByteArray(4096, 'x'));
}

// The inner scope closes the first handle before the path is reopened. create then refuses the
// existing file, and open refuses a wrong key. Text with ñ and an Importe come back equal to what
// was stored.
TEST_F(DatabaseFile, ClaveCorrectaAbreYClaveErroneaNo) {
    {
        auto db = Database::create(ruta(), "secreto");
        db->exec("CREATE TABLE t (a INTEGER PRIMARY KEY AUTOINCREMENT, b TEXT, c INTEGER)");
        db->prepare("INSERT INTO t (b, c) VALUES (?1, ?2)")
            .bindAll(QString("ñandú"), Importe::de("12.34"))
            .run();
    }
    EXPECT_THROW(Database::create(ruta(), "secreto"), DbError);
    EXPECT_THROW(Database::open(ruta(), "otra"), DbError);
    auto db = Database::open(ruta(), "secreto");
    auto st = db->prepare("SELECT b, c FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "ñandú");
    EXPECT_EQ(st.importe(1), Importe::de("12.34"));
}

// Destroying tx without a commit rolls the insert back, so the count is 0.
TEST_F(DatabaseFile, TransaccionSinCommitDeshace) {
    auto db = Database::create(ruta(), "k");
    db->exec("CREATE TABLE t (a INTEGER)");
    {
        Transaction tx(*db);
        db->exec("INSERT INTO t VALUES (1)");
    }
    auto st = db->prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.integer(0), 0);
}

// Case and accents are ignored when ordering. "Bélgica" is expected ahead of "bélgica" although it
// was inserted after it, so equal keys are not left in insertion order.
TEST_F(DatabaseFile, LaColacionOrdenaSinAcentosNiMayusculas) {
    auto db = Database::create(ruta(), "k");
    db->exec("CREATE TABLE p (n TEXT)");
    for (const char* n : {"Bulgaria", "bélgica", "Bélgica", "Líbano", "Lituania", "alemania"})
        db->prepare("INSERT INTO p VALUES (?1)").bindAll(QString::fromUtf8(n)).run();
    auto st = db->prepare("SELECT n FROM p ORDER BY n COLLATE UNICODE_NOCASE");
    QStringList orden;
    while (st.step()) orden << st.text(0);
    EXPECT_EQ(orden,
              QStringList({"alemania", "Bélgica", "bélgica", "Bulgaria", "Líbano", "Lituania"}));
}

// The roster's and the overview's order: ñ is a letter of its own, after n.
TEST_F(DatabaseFile, LaColacionOrdenaLaEnieTrasLaEne) {
    // "CAÑADA" sorts after "canto" and "NÚÑEZ"/"NUOVO" before "ÑANDÚ", which precedes "OCAMPO". Á
    // still files with A: "Álvarez" comes before "AZUL".
    auto db = Database::create(ruta(), "k");
    db->exec("CREATE TABLE p (n TEXT)");
    for (const char* n :
         {"OCAMPO", "ÑANDÚ", "NÚÑEZ", "NUOVO", "CAÑADA", "canto", "AZUL", "Álvarez"})
        db->prepare("INSERT INTO p VALUES (?1)").bindAll(QString::fromUtf8(n)).run();
    auto st = db->prepare("SELECT n FROM p ORDER BY n COLLATE UNICODE_NOCASE");
    QStringList orden;
    while (st.step()) orden << st.text(0);
    EXPECT_EQ(orden, QStringList({"Álvarez", "AZUL", "canto", "CAÑADA", "NÚÑEZ", "NUOVO", "ÑANDÚ",
                                  "OCAMPO"}));
}

}  // namespace
