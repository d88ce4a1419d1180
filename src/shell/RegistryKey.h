#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace orve {

// A key handle as the desktop registry hands them out: 32 bits, 0 for none.
using HKEY = std::uint32_t;

inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

// Access rights of an open key.
inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

inline constexpr std::uint32_t REG_OPTION_NON_VOLATILE = 0;

// Result codes, the desktop registry's numbers.
inline constexpr long ERROR_SUCCESS = 0;
inline constexpr long ERROR_FILE_NOT_FOUND = 2;
inline constexpr long ERROR_ACCESS_DENIED = 5;
inline constexpr long ERROR_INVALID_HANDLE = 6;
inline constexpr long ERROR_BADDB = 1009;   // the store file exists but cannot be read
inline constexpr long ERROR_BADKEY = 1010;  // a key path deeper than the store keeps
inline constexpr long ERROR_NO_MORE_ITEMS = 259;

// A tree of keys with string values kept in one JSON file, answering like the desktop
// registry. Every call reads the file and every change rewrites it atomically, so nothing is
// lost to a crash and two stores over one file see each other's changes. Each change reads,
// modifies and writes the file under a lock (a lock file beside it, and a lock within the
// process), so concurrent writers, in this process or in others, never lose one another's
// changes. The file is readable by its owner only. Names of keys and values are matched without
// regard to case and keep the case they were created with. A key lies at most
// kMaxDepth levels below its root; a deeper one is refused with ERROR_BADKEY.
class RegistryStore {
  public:
    static constexpr int kMaxDepth = 500;

    explicit RegistryStore(QString archivo);
    // The user's store, $XDG_CONFIG_HOME/orve-tambrilo/registro.json.
    static RegistryStore& instance();

    long createKey(HKEY parent, const QString& subKey, const QString& className,
                   std::uint32_t options, std::uint32_t access, HKEY* result, bool* created);
    long openKey(HKEY parent, const QString& subKey, std::uint32_t access, HKEY* result);
    long closeKey(HKEY key);
    // Length in bytes of a value's data, its terminating zero included.
    long queryValue(HKEY key, const QString& name, QString* data, std::uint32_t* length);
    long setValue(HKEY key, const QString& name, const QString& data);
    long enumValue(HKEY key, std::uint32_t index, QString* name);
    long enumKey(HKEY key, std::uint32_t index, QString* name);
    long deleteKey(HKEY parent, const QString& subKey);
    long deleteValue(HKEY key, const QString& name);

    // How many calls reached the store (tests check that a release makes none).
    int calls() const { return calls_; }

  private:
    struct Abierta {
        QStringList ruta;  // root name first
        std::uint32_t access;
    };
    long resolver(HKEY key, Abierta* abierta) const;
    // The open key, the whole file and the key's node, for a call that needs the rights in
    // permiso (0: none beyond an open handle).
    struct Posicion {
        Abierta abierta;
        QJsonObject archivo;
        QJsonObject nodo;
    };
    long ubicar(HKEY key, std::uint32_t permiso, Posicion* posicion) const;
    HKEY registrar(const QStringList& ruta, std::uint32_t access);
    class Cerrojo;
    long cargar(QJsonObject* raiz) const;
    long guardar(const QJsonObject& raiz) const;

    QString archivo_;
    QMap<HKEY, Abierta> abiertas_;
    HKEY siguiente_ = 0x100;
    int calls_ = 0;
};

// An error raised by RegistryKey: the registry's result code, where it happened and why.
class RegistryError : public std::runtime_error {
  public:
    RegistryError(long number, QString source, QString description)
        : std::runtime_error(description.toStdString()),
          number_(number),
          source_(std::move(source)),
          description_(std::move(description)) {}
    long number() const { return number_; }
    QString source() const { return source_; }
    QString description() const { return description_; }

  private:
    long number_;
    QString source_;
    QString description_;
};

// One open registry key: creates or opens it, reads and writes string values, lists value and
// sub-key names, deletes keys and values, and closes the key when released. Every failing
// call raises a RegistryError, except OpenKey (which leaves its code in LastError) and the
// value read (which gives an empty text).
class RegistryKey {
  public:
    explicit RegistryKey(RegistryStore& store = RegistryStore::instance()) : store_(store) {}
    ~RegistryKey();
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // True when the key was newly created, false when it already existed.
    bool CreateKey(HKEY parent, const QString& subKey, const QString& className,
                   std::uint32_t options, std::uint32_t access);
    void OpenKey(HKEY parent, const QString& subKey, std::uint32_t access);
    void CloseKey();
    HKEY Handle() const { return hKey_; }
    QString Value(const QString& name);
    void setValue(const QString& name, const QVariant& value);
    // Names in enumeration order (the first is element 0).
    QStringList ValueNames();
    QStringList SubKeyNames();
    void DeleteKey(HKEY parent, const QString& subKey);
    void DeleteSubKey(const QString& subKey);
    void DeleteValue(const QString& name);

    // The failure OpenKey left, or the one the value read absorbed; none after a success.
    const std::optional<RegistryError>& LastError() const { return lastError_; }

  private:
    std::uint32_t GetRegistryValueLen(const QString& name);
    QStringList enumerar(bool valores);

    RegistryStore& store_;
    HKEY hKey_ = 0;
    std::optional<RegistryError> lastError_;
};

}  // namespace orve
