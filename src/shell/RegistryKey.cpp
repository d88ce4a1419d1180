/*
 * Emulates a registry on one JSON file, with Windows-style handles and return codes. Each key is
 * an object holding its class, its values and its sub-keys; the root names sit under the file's
 * top-level keys. Every RegistryStore operation takes a Cerrojo, turns the handle into a path,
 * loads the whole file and finds the node; a change rebuilds the tree with conNodo and writes it
 * back whole. Handles other than the roots exist only in abiertas_ of this process. RegistryKey
 * holds one handle and turns codes into RegistryError, thrown or kept in lastError_.
 */
#include "shell/RegistryKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <mutex>

namespace orve {
namespace {

const QString kClase = QStringLiteral("class");
const QString kValores = QStringLiteral("values");
const QString kClaves = QStringLiteral("keys");

// Only the four predefined handles have names; any other handle gives empty text and must be found
// among the opened ones.
QString nombreRaiz(HKEY key) {
    switch (key) {
        case HKEY_CLASSES_ROOT:
            return QStringLiteral("HKEY_CLASSES_ROOT");
        case HKEY_CURRENT_USER:
            return QStringLiteral("HKEY_CURRENT_USER");
        case HKEY_LOCAL_MACHINE:
            return QStringLiteral("HKEY_LOCAL_MACHINE");
        case HKEY_USERS:
            return QStringLiteral("HKEY_USERS");
        default:
            return {};
    }
}

// A doubled or trailing backslash adds nothing, and an empty subKey gives no names at all, which
// means the parent key itself.
QStringList partes(const QString& subKey) {
    return subKey.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// The name as stored, found without regard to case; empty when there is none.
std::optional<QString> nombreGuardado(const QJsonObject& objeto, const QString& nombre) {
    // QJsonObject iterates its keys in sorted order, so when two stored names differ only by case,
    // the first in that order is the one found.
    for (auto it = objeto.begin(); it != objeto.end(); ++it)
        if (QString::compare(it.key(), nombre, Qt::CaseInsensitive) == 0) return it.key();
    return std::nullopt;
}

// The node at a path of stored names; a root missing from the file is an empty node.
std::optional<QJsonObject> nodoEn(const QJsonObject& archivo, const QStringList& ruta) {
    // Names are matched exactly here. A missing root yields an empty node, so a new or empty file
    // still has every root; a missing deeper key yields nothing, which ubicar reports as
    // ERROR_FILE_NOT_FOUND, as for a handle whose key was deleted.
    QJsonObject nodo = archivo;
    for (int i = 0; i < ruta.size(); ++i) {
        const QJsonObject hijos = nodo.value(kClaves).toObject();
        if (!hijos.contains(ruta[i])) {
            if (i == 0) return QJsonObject();
            return std::nullopt;
        }
        nodo = hijos.value(ruta[i]).toObject();
    }
    return nodo;
}

// A copy of the tree with the node at the path replaced (created with its parents if needed).
QJsonObject conNodo(QJsonObject padre, const QStringList& ruta, int i, const QJsonObject& nodo) {
    // JSON objects are values, so each level copies its sub-keys, replaces the one on the path and
    // puts them back: for the path HKEY_CURRENT_USER, A the recursion rewrites A inside the root
    // and then the root inside the file.
    if (i == ruta.size()) return nodo;
    QJsonObject hijos = padre.value(kClaves).toObject();
    hijos[ruta[i]] = conNodo(hijos.value(ruta[i]).toObject(), ruta, i + 1, nodo);
    padre[kClaves] = hijos;
    return padre;
}

// Walks down the existing sub-keys named in subKey, adding their stored names to ruta.
bool bajar(const QString& subKey, QStringList* ruta, QJsonObject* nodo) {
    // On the first missing name it returns false with ruta only partly extended; both callers then
    // give up.
    for (const QString& parte : partes(subKey)) {
        const QJsonObject hijos = nodo->value(kClaves).toObject();
        const auto guardado = nombreGuardado(hijos, parte);
        if (!guardado) return false;
        *ruta << *guardado;
        *nodo = hijos.value(*guardado).toObject();
    }
    return true;
}

QJsonObject nodoNuevo(const QString& clase) {
    return QJsonObject{{kClase, clase}, {kValores, QJsonObject()}, {kClaves, QJsonObject()}};
}

}  // namespace

// Held for each call: one call at a time in this process, and for a change also the lock file
// beside the store, so another process never writes between our read and our write.
class RegistryStore::Cerrojo {
  public:
    // Every call takes the process mutex; only a change also makes the folder, so that the lock
    // file can be created, and waits up to kEsperaMs for that file.
    Cerrojo(const RegistryStore& store, bool cambio) : local_(mutexProceso()) {
        if (!cambio) return;
        QDir().mkpath(QFileInfo(store.archivo_).absolutePath());
        bloqueo_.emplace(store.archivo_ + QStringLiteral(".lock"));
        bloqueo_->tryLock(kEsperaMs);
    }
    // A read has no file lock and always counts as taken; a change counts only if the lock file
    // was obtained.
    bool tomado() const { return !bloqueo_ || bloqueo_->isLocked(); }

  private:
    // 30000 ms: half a minute before a change gives up with ERROR_ACCESS_DENIED.
    static constexpr int kEsperaMs = 30000;
    static std::recursive_mutex& mutexProceso() {
        static std::recursive_mutex m;
        return m;
    }
    std::lock_guard<std::recursive_mutex> local_;
    // Declared after local_, so it is destroyed first: the lock file is released before the mutex.
    std::optional<QLockFile> bloqueo_;
};

RegistryStore::RegistryStore(QString archivo) : archivo_(std::move(archivo)) {}

// One store per process, in the user's generic configuration folder.
RegistryStore& RegistryStore::instance() {
    static RegistryStore store(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/orve-tambrilo/registro.json"));
    return store;
}

// A missing file is an empty store, not an error, so the first read and the first create start
// from nothing.
long RegistryStore::cargar(QJsonObject* raiz) const {
    QFile file(archivo_);
    if (!file.exists()) {
        *raiz = QJsonObject();
        return ERROR_SUCCESS;
    }
    if (!file.open(QIODevice::ReadOnly)) return ERROR_ACCESS_DENIED;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // A damaged file is reported, never silently replaced by an empty store.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return ERROR_BADDB;
    *raiz = doc.object();
    return ERROR_SUCCESS;
}

// QSaveFile writes to a temporary file and replaces the store only on commit, so a failed write
// leaves the previous file in place.
long RegistryStore::guardar(const QJsonObject& raiz) const {
    QDir().mkpath(QFileInfo(archivo_).absolutePath());
    QSaveFile file(archivo_);
    if (!file.open(QIODevice::WriteOnly)) return ERROR_ACCESS_DENIED;
    // Readable by the user only, whatever mode an older copy had.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QJsonDocument(raiz).toJson(QJsonDocument::Indented));
    return file.commit() ? ERROR_SUCCESS : ERROR_ACCESS_DENIED;
}

// A root handle always resolves, with its name as the whole path and full access; any other handle
// must have been registered and not yet closed.
long RegistryStore::resolver(HKEY key, Abierta* abierta) const {
    const QString raiz = nombreRaiz(key);
    if (!raiz.isEmpty()) {
        *abierta = Abierta{{raiz}, KEY_ALL_ACCESS};
        return ERROR_SUCCESS;
    }
    auto it = abiertas_.find(key);
    if (it == abiertas_.end()) return ERROR_INVALID_HANDLE;
    *abierta = *it;
    return ERROR_SUCCESS;
}

// The steps run in the order handle, access, file, node, stopping at the first failing code;
// permiso 0 skips the access test. A handle opened with KEY_QUERY_VALUE only is refused by
// setValue before the file is read.
long RegistryStore::ubicar(HKEY key, std::uint32_t permiso, Posicion* posicion) const {
    if (long rc = resolver(key, &posicion->abierta)) return rc;
    if (permiso && !(posicion->abierta.access & permiso)) return ERROR_ACCESS_DENIED;
    if (long rc = cargar(&posicion->archivo)) return rc;
    const std::optional<QJsonObject> nodo = nodoEn(posicion->archivo, posicion->abierta.ruta);
    if (!nodo) return ERROR_FILE_NOT_FOUND;
    posicion->nodo = *nodo;
    return ERROR_SUCCESS;
}

// Each open gets a fresh handle, even for a path already open, so closing one leaves the others
// valid; handles advance by 4 from siguiente_.
HKEY RegistryStore::registrar(const QStringList& ruta, std::uint32_t access) {
    const HKEY handle = siguiente_;
    siguiente_ += 4;
    abiertas_.insert(handle, Abierta{ruta, access});
    return handle;
}

long RegistryStore::createKey(HKEY parent, const QString& subKey, const QString& className,
                              std::uint32_t /*options*/, std::uint32_t access, HKEY* result,
                              bool* created) {
    const Cerrojo cerrojo(*this, true);
    ++calls_;
    if (!cerrojo.tomado()) return ERROR_ACCESS_DENIED;
    Posicion p;
    if (long rc = ubicar(parent, 0, &p)) return rc;
    QStringList ruta = p.abierta.ruta;
    const QStringList nombres = partes(subKey);
    // The root is the first name of a path; below it at most kMaxDepth levels.
    if (ruta.size() - 1 + nombres.size() > kMaxDepth) return ERROR_BADKEY;
    bool nueva = false;
    for (const QString& parte : nombres) {
        const QJsonObject hijos = p.nodo.value(kClaves).toObject();
        if (auto guardado = nombreGuardado(hijos, parte)) {
            ruta << *guardado;
            p.nodo = hijos.value(*guardado).toObject();
        } else {
            // Only the first missing level needs KEY_CREATE_SUB_KEY on the parent handle; levels
            // below it hang from a key this call made, so they are not checked.
            if (!(p.abierta.access & KEY_CREATE_SUB_KEY) && !nueva) return ERROR_ACCESS_DENIED;
            ruta << parte;
            p.nodo = nodoNuevo(className);
            // Existing levels keep their stored spelling and new ones take the spelling given, so
            // the path always names real nodes.
            p.archivo = conNodo(p.archivo, ruta, 0, p.nodo);
            nueva = true;
        }
    }
    // The file is written only when a key was made: opening an existing key through createKey
    // leaves the file untouched.
    if (nueva) {
        if (long rc = guardar(p.archivo)) return rc;
    }
    *result = registrar(ruta, access);
    *created = nueva;
    return ERROR_SUCCESS;
}

long RegistryStore::openKey(HKEY parent, const QString& subKey, std::uint32_t access,
                            HKEY* result) {
    // An open takes no file lock, and the parent's access is not tested.
    const Cerrojo cerrojo(*this, false);
    ++calls_;
    Posicion p;
    if (long rc = ubicar(parent, 0, &p)) return rc;
    QStringList ruta = p.abierta.ruta;
    if (!bajar(subKey, &ruta, &p.nodo)) return ERROR_FILE_NOT_FOUND;
    *result = registrar(ruta, access);
    return ERROR_SUCCESS;
}

long RegistryStore::closeKey(HKEY key) {
    const Cerrojo cerrojo(*this, false);
    ++calls_;
    // Roots are never registered, so closing one always succeeds; an unknown or already closed
    // handle gives ERROR_INVALID_HANDLE.
    if (!nombreRaiz(key).isEmpty()) return ERROR_SUCCESS;
    return abiertas_.remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

long RegistryStore::queryValue(HKEY key, const QString& name, QString* data,
                               std::uint32_t* length) {
    const Cerrojo cerrojo(*this, false);
    ++calls_;
    Posicion p;
    if (long rc = ubicar(key, KEY_QUERY_VALUE, &p)) return rc;
    const QJsonObject valores = p.nodo.value(kValores).toObject();
    const auto guardado = nombreGuardado(valores, name);
    if (!guardado) return ERROR_FILE_NOT_FOUND;
    const QString texto = valores.value(*guardado).toString();
    if (data) *data = texto;
    // The length counts UTF-8 bytes plus one for a terminator: "abc" gives 4, "año" gives 5.
    if (length) *length = std::uint32_t(texto.toUtf8().size() + 1);
    return ERROR_SUCCESS;
}

long RegistryStore::setValue(HKEY key, const QString& name, const QString& data) {
    const Cerrojo cerrojo(*this, true);
    ++calls_;
    if (!cerrojo.tomado()) return ERROR_ACCESS_DENIED;
    Posicion p;
    if (long rc = ubicar(key, KEY_SET_VALUE, &p)) return rc;
    QJsonObject valores = p.nodo.value(kValores).toObject();
    // A name already stored in another case keeps its stored spelling: setting RUTA where Ruta
    // exists overwrites Ruta.
    valores[nombreGuardado(valores, name).value_or(name)] = data;
    p.nodo[kValores] = valores;
    return guardar(conNodo(p.archivo, p.abierta.ruta, 0, p.nodo));
}

long RegistryStore::enumValue(HKEY key, std::uint32_t index, QString* name) {
    const Cerrojo cerrojo(*this, false);
    ++calls_;
    Posicion p;
    if (long rc = ubicar(key, KEY_QUERY_VALUE, &p)) return rc;
    // The file is read again on each call and names come in sorted order, so successive indexes
    // walk a stable list only while nobody writes in between.
    const QStringList nombres = p.nodo.value(kValores).toObject().keys();
    if (index >= std::uint32_t(nombres.size())) return ERROR_NO_MORE_ITEMS;
    *name = nombres[int(index)];
    return ERROR_SUCCESS;
}

long RegistryStore::enumKey(HKEY key, std::uint32_t index, QString* name) {
    const Cerrojo cerrojo(*this, false);
    ++calls_;
    Posicion p;
    if (long rc = ubicar(key, KEY_ENUMERATE_SUB_KEYS, &p)) return rc;
    const QStringList nombres = p.nodo.value(kClaves).toObject().keys();
    if (index >= std::uint32_t(nombres.size())) return ERROR_NO_MORE_ITEMS;
    *name = nombres[int(index)];
    return ERROR_SUCCESS;
}

long RegistryStore::deleteKey(HKEY parent, const QString& subKey) {
    const Cerrojo cerrojo(*this, true);
    ++calls_;
    if (!cerrojo.tomado()) return ERROR_ACCESS_DENIED;
    Posicion p;
    if (long rc = ubicar(parent, 0, &p)) return rc;
    QStringList ruta = p.abierta.ruta;
    if (!bajar(subKey, &ruta, &p.nodo)) return ERROR_FILE_NOT_FOUND;
    // A root cannot go, and neither can a key that still has sub-keys.
    if (ruta.size() < 2 || !p.nodo.value(kClaves).toObject().isEmpty()) return ERROR_ACCESS_DENIED;
    const QString nombre = ruta.takeLast();
    // ruta now ends at the parent, whose stored names bajar has just walked; the child is removed
    // from it and the parent is put back into the tree.
    QJsonObject contenedor = *nodoEn(p.archivo, ruta);
    QJsonObject hijos = contenedor.value(kClaves).toObject();
    hijos.remove(nombre);
    contenedor[kClaves] = hijos;
    return guardar(conNodo(p.archivo, ruta, 0, contenedor));
}

long RegistryStore::deleteValue(HKEY key, const QString& name) {
    const Cerrojo cerrojo(*this, true);
    ++calls_;
    if (!cerrojo.tomado()) return ERROR_ACCESS_DENIED;
    Posicion p;
    if (long rc = ubicar(key, KEY_SET_VALUE, &p)) return rc;
    QJsonObject valores = p.nodo.value(kValores).toObject();
    const auto guardado = nombreGuardado(valores, name);
    if (!guardado) return ERROR_FILE_NOT_FOUND;
    valores.remove(*guardado);
    p.nodo[kValores] = valores;
    return guardar(conNodo(p.archivo, p.abierta.ruta, 0, p.nodo));
}

// ---------------------------------------------------------------------------------------------

RegistryKey::~RegistryKey() {
    try {
        CloseKey();
    } catch (const RegistryError&) {
        // A release cannot report anything; the handle is gone either way.
    }
}

bool RegistryKey::CreateKey(HKEY parent, const QString& subKey, const QString& className,
                            std::uint32_t options, std::uint32_t access) {
    // The current key is closed first, so after a failed create the object holds no key.
    CloseKey();
    HKEY nueva = 0;
    bool creada = false;
    const long rc = store_.createKey(parent, subKey, className, options, access, &nueva, &creada);
    if (rc != ERROR_SUCCESS)
        throw RegistryError(rc, QStringLiteral("RegistryKey.CreateKey"),
                            QStringLiteral("An error occurred while creating the registry key '") +
                                subKey + QLatin1Char('\''));
    hKey_ = nueva;
    return creada;
}

// A missing key does not throw: the code is kept in lastError_ and the handle is cleared, while a
// success clears lastError_.
void RegistryKey::OpenKey(HKEY parent, const QString& subKey, std::uint32_t access) {
    CloseKey();
    HKEY abierta = 0;
    const long rc = store_.openKey(parent, subKey, access, &abierta);
    if (rc != ERROR_SUCCESS) {
        lastError_ = RegistryError(rc, QStringLiteral("RegistryKey.OpenKey"), QString());
        hKey_ = 0;
        return;
    }
    lastError_.reset();
    hKey_ = abierta;
}

void RegistryKey::CloseKey() {
    if (hKey_ == 0) return;
    const long rc = store_.closeKey(hKey_);
    // On failure hKey_ is left as it was, so the key still counts as open.
    if (rc != ERROR_SUCCESS)
        throw RegistryError(rc, QStringLiteral("RegistryKey.CloseKey"),
                            QStringLiteral("An error occurred while closing the registy key"));
    hKey_ = 0;
}

std::uint32_t RegistryKey::GetRegistryValueLen(const QString& name) {
    std::uint32_t length = 0;
    const long rc = store_.queryValue(hKey_, name, nullptr, &length);
    if (rc != ERROR_SUCCESS)
        throw RegistryError(rc, QStringLiteral("RegistryKey.GetRegistryValueLen"),
                            QStringLiteral("An error occurred while getting the length of the "
                                           "registy value '") +
                                name + QLatin1Char('\''));
    return length;
}

// Reads the length first, then the text; a failure at either step returns empty text and records
// the error in lastError_, and a successful read clears it.
QString RegistryKey::Value(const QString& name) {
    const QString fuente = QStringLiteral("RegistryKey.Get Value");
    std::uint32_t length = 0;
    try {
        length = GetRegistryValueLen(name);
    } catch (const RegistryError& error) {
        lastError_ =
            RegistryError(error.number(), fuente,
                          QStringLiteral("Unable to get the length of the registy value '") + name +
                              QLatin1Char('\''));
        return {};
    }
    if (length == 0) return {};
    QString texto;
    const long rc = store_.queryValue(hKey_, name, &texto, nullptr);
    if (rc != ERROR_SUCCESS) {
        lastError_ =
            RegistryError(rc, fuente,
                          QStringLiteral("An error occurred while getting the registy value '") +
                              name + QLatin1Char('\''));
        return {};
    }
    lastError_.reset();
    return texto;
}

void RegistryKey::setValue(const QString& name, const QVariant& value) {
    // Any QVariant is stored as its toString text: the number 5 becomes "5".
    const long rc = store_.setValue(hKey_, name, value.toString());
    if (rc != ERROR_SUCCESS)
        throw RegistryError(rc, QStringLiteral("RegistryKey.SetValue"),
                            QStringLiteral("An error occurred while setting the registy value '") +
                                name + QLatin1Char('\''));
}

QStringList RegistryKey::enumerar(bool valores) {
    QStringList nombres;
    // Loops until the store answers ERROR_NO_MORE_ITEMS; any other code throws, dropping the names
    // gathered so far.
    for (std::uint32_t index = 0;; ++index) {
        QString nombre;
        const long rc = valores ? store_.enumValue(hKey_, index, &nombre)
                                : store_.enumKey(hKey_, index, &nombre);
        if (rc == ERROR_NO_MORE_ITEMS) return nombres;
        if (rc != ERROR_SUCCESS)
            throw RegistryError(rc, QStringLiteral("RegistryKey.GetValues"),
                                QStringLiteral("Unable to retrieve value names for registry key"));
        // The default value has the empty name and is listed; a key always has a name.
        if (valores || !nombre.isEmpty()) nombres << nombre;
    }
}

QStringList RegistryKey::ValueNames() {
    return enumerar(true);
}

QStringList RegistryKey::SubKeyNames() {
    return enumerar(false);
}

// Starts from the given parent handle; the store refuses a root and a key that still has sub-keys.
void RegistryKey::DeleteKey(HKEY parent, const QString& subKey) {
    const long rc = store_.deleteKey(parent, subKey);
    if (rc != ERROR_SUCCESS)
        throw RegistryError(
            rc, QStringLiteral("RegistryKey.DeleteKey"),
            QStringLiteral("Unable to delete registry key '") + subKey + QLatin1Char('\''));
}

// Same as DeleteKey but starting below this object's own handle.
void RegistryKey::DeleteSubKey(const QString& subKey) {
    const long rc = store_.deleteKey(hKey_, subKey);
    if (rc != ERROR_SUCCESS)
        throw RegistryError(
            rc, QStringLiteral("RegistryKey.DeleteSubKey"),
            QStringLiteral("Unable to delete registry subkey '") + subKey + QLatin1Char('\''));
}

void RegistryKey::DeleteValue(const QString& name) {
    // A value that does not exist is an error here, carried as ERROR_FILE_NOT_FOUND in the thrown
    // RegistryError.
    const long rc = store_.deleteValue(hKey_, name);
    if (rc != ERROR_SUCCESS)
        throw RegistryError(
            rc, QStringLiteral("RegistryKey.DeleteValue"),
            QStringLiteral("Unable to delete registry value '") + name + QLatin1Char('\''));
}

}  // namespace orve
