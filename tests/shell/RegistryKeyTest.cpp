// The registry key class over a temporary key store file.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>
#include <vector>

#include "shell/RegistryKey.h"
#include "support/Harness.h"

namespace orve {
namespace {

class RegistryKeyTest : public ::testing::Test {
  protected:
    // The path is inside a subfolder of the temporary folder, and every store in a test points
    // here, including the ones built in threads.
    QString archivo() const { return dir_.path() + QStringLiteral("/orve-tambrilo/registro.json"); }

    QTemporaryDir dir_;
    // dir_ is declared before store_, so it is constructed first and archivo() already has a real
    // folder when the store is built.
    RegistryStore store_{archivo()};
};

// Runs `f` and returns the error it raised (fails the test when it raised none).
template <typename F>
RegistryError errorDe(F f) {
    try {
        f();
    } catch (const RegistryError& e) {
        return e;
    }
    // Returning an error with number 0 and empty texts makes the caller's comparisons fail as
    // well, on top of the failure recorded here.
    ADD_FAILURE() << "no error raised";
    return RegistryError(0, {}, {});
}

TEST_F(RegistryKeyTest, CreateKeyDiceSiLaClaveEraNuevaYLaDejaAbierta) {
    RegistryKey key(store_);
    // CreateKey returns true for a key that did not exist, and it leaves the object holding a
    // nonzero handle.
    EXPECT_TRUE(key.CreateKey(HKEY_CURRENT_USER, "Software\\Orve\\Prueba", "", 0, KEY_ALL_ACCESS));
    EXPECT_NE(key.Handle(), 0u);
    key.setValue("Nombre", "Valdora");
    key.setValue("Veces", 3);

    RegistryKey otra(store_);
    // CreateKey returns false for an existing key. The path is matched without regard to letter
    // case, and so is the value name on the next line.
    EXPECT_FALSE(otra.CreateKey(HKEY_CURRENT_USER, "software\\ORVE\\prueba", "", 0, KEY_READ));
    EXPECT_EQ(otra.Value("nombre"), "Valdora");
    // The integer stored earlier is read back as the text "3".
    EXPECT_EQ(otra.Value("Veces"), "3");

    // Another store over the same file sees what was written: it is on disk.
    RegistryStore relectura(archivo());
    RegistryKey tercera(relectura);
    tercera.OpenKey(HKEY_CURRENT_USER, "Software\\Orve\\Prueba", KEY_READ);
    // A successful OpenKey leaves no error behind.
    EXPECT_FALSE(tercera.LastError().has_value());
    EXPECT_EQ(tercera.Value("Nombre"), "Valdora");
}

TEST_F(RegistryKeyTest, ListaNombresDeValoresYSubclaves) {
    RegistryKey key(store_);
    key.CreateKey(HKEY_CURRENT_USER, "Software\\Orve", "", 0, KEY_ALL_ACCESS);
    EXPECT_EQ(key.ValueNames(), QStringList());
    EXPECT_EQ(key.SubKeyNames(), QStringList());

    key.setValue("", "por defecto");
    EXPECT_EQ(key.ValueNames(), QStringList{""});  // the default value has the empty name

    key.setValue("B", "2");
    key.setValue("A", "1");
    // There are three names: "", "B" and "A". Their order is not checked, only the count and
    // membership.
    EXPECT_EQ(key.ValueNames().size(), 3);
    EXPECT_TRUE(key.ValueNames().contains("A"));

    RegistryKey hija(store_);
    // hija creates its keys under the key that key holds, so key lists them as its subkeys.
    hija.CreateKey(HKEY_CURRENT_USER, "Software\\Orve\\Uno", "", 0, KEY_ALL_ACCESS);
    hija.CreateKey(HKEY_CURRENT_USER, "Software\\Orve\\Dos", "", 0, KEY_ALL_ACCESS);
    QStringList subclaves = key.SubKeyNames();
    // The listing is sorted before comparing because the test does not rely on the store's order.
    subclaves.sort();
    EXPECT_EQ(subclaves, (QStringList{"Dos", "Uno"}));
}

TEST_F(RegistryKeyTest, LeerUnValorQueFaltaDaTextoVacioSinError) {
    RegistryKey key(store_);
    key.CreateKey(HKEY_CURRENT_USER, "Software\\Orve", "", 0, KEY_ALL_ACCESS);
    // A missing value returns empty text and sets LastError, while a stored empty value also
    // returns "" but clears it. LastError is therefore the only way to tell the two apart.
    EXPECT_EQ(key.Value("NoEsta"), "");
    ASSERT_TRUE(key.LastError().has_value());
    EXPECT_EQ(key.LastError()->number(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key.LastError()->source(), "RegistryKey.Get Value");
    // The description is matched exactly, character for character, as the store produces it.
    EXPECT_EQ(key.LastError()->description(),
              "Unable to get the length of the registy value 'NoEsta'");

    key.setValue("Vacio", "");
    EXPECT_EQ(key.Value("Vacio"), "");
    EXPECT_FALSE(key.LastError().has_value());

    RegistryKey sinClave(store_);
    EXPECT_EQ(sinClave.Value("X"), "");
    // A key that was never opened reports an invalid handle rather than a missing value.
    EXPECT_EQ(sinClave.LastError()->number(), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKeyTest, OpenKeyNoLanzaYDejaSuCodigo) {
    RegistryKey key(store_);
    key.CreateKey(HKEY_CURRENT_USER, "Software", "", 0, KEY_ALL_ACCESS);
    // OpenKey reports failure through LastError instead of throwing, and it leaves Handle at 0
    // even though the object held an open key before.
    key.OpenKey(HKEY_CURRENT_USER, "No\\Existe", KEY_READ);
    EXPECT_EQ(key.Handle(), 0u);
    ASSERT_TRUE(key.LastError().has_value());
    EXPECT_EQ(key.LastError()->number(), ERROR_FILE_NOT_FOUND);
    // 0x1234 is not a handle the store handed out, so the result is ERROR_INVALID_HANDLE.
    key.OpenKey(0x1234, "Software", KEY_READ);
    EXPECT_EQ(key.LastError()->number(), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKeyTest, CadaMiembroLanzaConSuFuenteYDescripcion) {
    RegistryKey lectura(store_);
    lectura.CreateKey(HKEY_CURRENT_USER, "Software\\Orve\\Hija", "", 0, KEY_ALL_ACCESS);
    // lectura is reopened read-only on Software\Orve after Hija was created beneath it, so writes
    // and deletes through it are refused. cerrada is never opened.
    lectura.OpenKey(HKEY_CURRENT_USER, "Software\\Orve", KEY_READ);
    RegistryKey cerrada(store_);

    const struct {
        std::function<void()> llamada;
        long numero;
        const char* fuente;
        QString descripcion;
    } casos[] = {
        {[&] { cerrada.CreateKey(0x999, "Nueva", "", 0, KEY_ALL_ACCESS); }, ERROR_INVALID_HANDLE,
         "RegistryKey.CreateKey", "An error occurred while creating the registry key 'Nueva'"},
        {[&] { lectura.setValue("V", "x"); }, ERROR_ACCESS_DENIED, "RegistryKey.SetValue",
         "An error occurred while setting the registy value 'V'"},
        {[&] { cerrada.ValueNames(); }, ERROR_INVALID_HANDLE, "RegistryKey.GetValues",
         "Unable to retrieve value names for registry key"},
        {[&] { cerrada.SubKeyNames(); }, ERROR_INVALID_HANDLE, "RegistryKey.GetValues",
         "Unable to retrieve value names for registry key"},
        {[&] { lectura.DeleteKey(HKEY_CURRENT_USER, "Software\\Nada"); }, ERROR_FILE_NOT_FOUND,
         "RegistryKey.DeleteKey", "Unable to delete registry key 'Software\\Nada'"},
        // A key that still has sub-keys cannot be deleted.
        {[&] { lectura.DeleteKey(HKEY_CURRENT_USER, "Software\\Orve"); }, ERROR_ACCESS_DENIED,
         "RegistryKey.DeleteKey", "Unable to delete registry key 'Software\\Orve'"},
        {[&] { lectura.DeleteSubKey("Otra"); }, ERROR_FILE_NOT_FOUND, "RegistryKey.DeleteSubKey",
         "Unable to delete registry subkey 'Otra'"},
        {[&] { lectura.DeleteValue("V"); }, ERROR_ACCESS_DENIED, "RegistryKey.DeleteValue",
         "Unable to delete registry value 'V'"},
    };
    for (const auto& caso : casos) {
        // errorDe records a failure for any case that does not throw, and streaming fuente names
        // the case that went wrong.
        const RegistryError e = errorDe(caso.llamada);
        EXPECT_EQ(e.number(), caso.numero) << caso.fuente;
        EXPECT_EQ(e.source(), caso.fuente);
        EXPECT_EQ(e.description(), caso.descripcion);
    }
}

TEST_F(RegistryKeyTest, BorraValoresYClaves) {
    RegistryKey key(store_);
    key.CreateKey(HKEY_CURRENT_USER, "Software\\Orve\\Hija", "", 0, KEY_ALL_ACCESS);
    key.setValue("V", "1");
    // The name is given in lowercase and still deletes "V".
    key.DeleteValue("v");
    EXPECT_EQ(key.ValueNames(), QStringList());

    RegistryKey padre(store_);
    padre.OpenKey(HKEY_CURRENT_USER, "Software\\Orve", KEY_ALL_ACCESS);
    // Hija is removed first because a key that still has sub-keys cannot be deleted, as the error
    // table shows.
    padre.DeleteSubKey("Hija");
    EXPECT_EQ(padre.SubKeyNames(), QStringList());
    padre.DeleteKey(HKEY_CURRENT_USER, "Software\\Orve");
    padre.OpenKey(HKEY_CURRENT_USER, "Software\\Orve", KEY_READ);
    EXPECT_EQ(padre.LastError()->number(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeyTest, CerrarDosVecesYLiberarNoLlamanAlRegistro) {
    {
        RegistryKey key(store_);
        key.CreateKey(HKEY_CURRENT_USER, "Software", "", 0, KEY_ALL_ACCESS);
        key.CloseKey();
        EXPECT_EQ(key.Handle(), 0u);
        // The count is taken after the first close, so only the second close could change it, and
        // it must not.
        const int llamadas = store_.calls();
        key.CloseKey();
        EXPECT_EQ(store_.calls(), llamadas);
    }
    const int antes = store_.calls();
    { RegistryKey nunca(store_); }
    EXPECT_EQ(store_.calls(), antes);

    // An open key is closed by the release: its handle no longer works.
    HKEY handle = 0;
    {
        RegistryKey key(store_);
        key.CreateKey(HKEY_CURRENT_USER, "Software", "", 0, KEY_ALL_ACCESS);
        handle = key.Handle();
    }
    // The store rejects a handle taken from a destroyed key, which shows that the destructor
    // closed it.
    EXPECT_EQ(store_.closeKey(handle), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryKeyTest, UnArchivoDanadoNoSeReemplaza) {
    // The file is removed so that the block below creates it from nothing before it is
    // overwritten.
    QFile::remove(archivo());
    {
        RegistryKey key(store_);
        key.CreateKey(HKEY_CURRENT_USER, "Software", "", 0, KEY_ALL_ACCESS);
    }
    QFile f(archivo());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The store file is replaced with garbled content.
    f.write("{ roto");
    f.close();
    RegistryKey key(store_);
    const RegistryError e =
        errorDe([&] { key.CreateKey(HKEY_CURRENT_USER, "Software\\X", "", 0, KEY_ALL_ACCESS); });
    // The store refuses with ERROR_BADDB and writes nothing over the file, so it still holds the
    // same six bytes.
    EXPECT_EQ(e.number(), ERROR_BADDB);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "{ roto");
}

// Writers in several threads, each with its own store over the one file: every value they
// were told was written is there afterwards.
TEST_F(RegistryKeyTest, EscritoresConcurrentesNoPierdenValores) {
    {
        RegistryKey key(store_);
        key.CreateKey(HKEY_CURRENT_USER, "Software\\Orve", "", 0, KEY_ALL_ACCESS);
    }
    // Four threads write 25 values each, giving 100 distinct names from "h0v0" to "h3v24".
    constexpr int kHilos = 4, kValores = 25;
    std::vector<std::thread> hilos;
    std::atomic<int> fallos{0};
    for (int h = 0; h < kHilos; ++h) {
        hilos.emplace_back([this, h, &fallos] {
            // Each thread has its own store, so the only thing the threads share is the file on
            // disk.
            RegistryStore propio(archivo());
            RegistryKey key(propio);
            key.OpenKey(HKEY_CURRENT_USER, "Software\\Orve", KEY_ALL_ACCESS);
            for (int i = 0; i < kValores; ++i) {
                try {
                    key.setValue(QStringLiteral("h%1v%2").arg(h).arg(i), i);
                } catch (const RegistryError&) {
                    ++fallos;
                }
            }
        });
    }
    for (std::thread& t : hilos) t.join();
    EXPECT_EQ(fallos, 0);
    RegistryKey key(store_);
    key.OpenKey(HKEY_CURRENT_USER, "Software\\Orve", KEY_READ);
    // Exactly 100 names prove that no writer's save dropped another writer's values.
    EXPECT_EQ(key.ValueNames().size(), kHilos * kValores);
}

// Counts how many times a file is opened, by anyone (inotify).
class Aperturas {
  public:
    // The descriptor is non-blocking, so read() fails once the queue is empty and cantidad()
    // returns instead of waiting.
    explicit Aperturas(const QString& archivo) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        // A failed watch is recorded as a test failure but the object stays usable. When fd_ is
        // negative, cantidad() returns the running count without reading.
        if (fd_ < 0 || inotify_add_watch(fd_, QFile::encodeName(archivo).constData(), IN_OPEN) < 0)
            ADD_FAILURE() << "cannot watch " << archivo.toStdString();
    }
    ~Aperturas() {
        if (fd_ >= 0) close(fd_);
    }
    Aperturas(const Aperturas&) = delete;
    Aperturas& operator=(const Aperturas&) = delete;

    // Drains the queued events and adds each IN_OPEN event to a total that keeps growing across
    // calls.
    int cantidad() {
        // The buffer is aligned so that casting its start to inotify_event is valid.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t leidos; fd_ >= 0 && (leidos = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* p = buffer; p < buffer + leidos;) {
                const auto* evento = reinterpret_cast<const inotify_event*>(p);
                if (evento->mask & IN_OPEN) ++cantidad_;
                // Each event occupies the fixed header plus len bytes of name, so p steps from one
                // record to the next within the bytes read.
                p += sizeof(inotify_event) + evento->len;
            }
        }
        return cantidad_;
    }

  private:
    int fd_;
    int cantidad_ = 0;
};

// Another program holding the store's lock file keeps a change waiting until it lets go. The
// wait is seen, not guessed from the time: at each attempt, finding the lock taken, the writer
// reads the lock file to learn whether its holder still lives, so a second reading means it
// tried, was refused and is trying again. A store that ignored the lock, tried it once or took
// another would have ended its change instead, whatever the scheduling.
TEST_F(RegistryKeyTest, UnCambioEsperaAQueOtroProgramaSuelteElCerrojo) {
    {
        RegistryKey key(store_);
        key.CreateKey(HKEY_CURRENT_USER, "Software", "", 0, KEY_ALL_ACCESS);
    }
    const QString cerrojo = archivo() + QStringLiteral(".lock");
    QLockFile otroPrograma(cerrojo);
    // tryLock(0) takes the lock without waiting, standing for the other program.
    ASSERT_TRUE(otroPrograma.tryLock(0));
    // The watch needs the lock file to exist, and starting it after tryLock keeps this process's
    // own open of the file out of the count.
    Aperturas lecturas(cerrojo);
    std::atomic<bool> terminado{false};
    std::atomic<long> error{ERROR_SUCCESS};
    std::thread escritor([this, &terminado, &error] {
        RegistryStore propio(archivo());
        RegistryKey key(propio);
        key.OpenKey(HKEY_CURRENT_USER, "Software", KEY_ALL_ACCESS);
        try {
            key.setValue("V", "1");
        } catch (const RegistryError& e) {
            error = e.number();
        }
        terminado = true;
    });
    const bool esperando =
        test::esperarHasta([&] { return terminado || lecturas.cantidad() >= 2; });
    EXPECT_TRUE(esperando) << "the change neither ended nor tried the lock again";
    EXPECT_FALSE(terminado) << "the change ended while another program held the lock";
    // Releasing the lock should let the waiting change complete.
    otroPrograma.unlock();
    escritor.join();
    // error stays ERROR_SUCCESS only if setValue did not throw.
    EXPECT_EQ(error, ERROR_SUCCESS);
    RegistryKey key(store_);
    key.OpenKey(HKEY_CURRENT_USER, "Software", KEY_READ);
    EXPECT_EQ(key.Value("V"), "1");
}

// Only its owner can read the store.
TEST_F(RegistryKeyTest, ElAlmacenSoloLoLeeSuDueno) {
    RegistryKey key(store_);
    key.CreateKey(HKEY_CURRENT_USER, "Software", "", 0, KEY_ALL_ACCESS);
    key.setValue("Clave", "secreta");
    const QFileDevice::Permissions p = QFile::permissions(archivo());
    EXPECT_TRUE(p & QFileDevice::ReadOwner);
    // The owner can read the store, and neither group nor others can read or write it.
    EXPECT_FALSE(p & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                      QFileDevice::WriteOther));
}

// A path deeper than the store keeps is refused with its code and leaves the store as it was.
TEST_F(RegistryKeyTest, UnaRutaDemasiadoProfundaSeRechaza) {
    // For example, ruta(3) gives "k0\k1\k2", so the depth of the path equals the number passed in.
    const auto ruta = [](int niveles) {
        QStringList partes;
        for (int i = 0; i < niveles; ++i) partes << QStringLiteral("k%1").arg(i);
        return partes.join(QLatin1Char('\\'));
    };
    RegistryKey key(store_);
    EXPECT_TRUE(
        key.CreateKey(HKEY_CURRENT_USER, ruta(RegistryStore::kMaxDepth), "", 0, KEY_ALL_ACCESS));
    key.setValue("V", "al fondo");
    RegistryKey relectura(store_);
    relectura.OpenKey(HKEY_CURRENT_USER, ruta(RegistryStore::kMaxDepth), KEY_READ);
    EXPECT_EQ(relectura.Value("V"), "al fondo");

    // One level over the limit and a very deep path are both refused with ERROR_BADKEY, and the
    // key stays without a handle.
    for (int niveles : {RegistryStore::kMaxDepth + 1, 10000}) {
        RegistryKey honda(store_);
        const RegistryError e = errorDe(
            [&] { honda.CreateKey(HKEY_CURRENT_USER, ruta(niveles), "", 0, KEY_ALL_ACCESS); });
        EXPECT_EQ(e.number(), ERROR_BADKEY) << niveles;
        EXPECT_EQ(e.source(), "RegistryKey.CreateKey");
        EXPECT_EQ(honda.Handle(), 0u);
    }
    // From an open key too: its own depth counts.
    RegistryKey abajo(store_);
    abajo.OpenKey(HKEY_CURRENT_USER, ruta(RegistryStore::kMaxDepth), KEY_ALL_ACCESS);
    RegistryKey mas(store_);
    // The open key is already at the limit, so one more relative level goes over it.
    EXPECT_EQ(
        errorDe([&] { mas.CreateKey(abajo.Handle(), "uno", "", 0, KEY_ALL_ACCESS); }).number(),
        ERROR_BADKEY);
    // The value stored at full depth is still readable, so the refused creations left the store as
    // it was.
    EXPECT_EQ(relectura.Value("V"), "al fondo");
}

}  // namespace
}  // namespace orve
