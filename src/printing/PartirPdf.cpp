/*
 * Splits one PDF into several PDFs of consecutive pages by copying object bytes unchanged.
 * Documento reads the file through Lector: it finds "startxref" near the end, parses the single
 * cross-reference table and trailer, then parses every in-use object and records the byte span it
 * covers. PartirPdf checks that the catalog and page tree have the flat shape expected and assigns
 * each page to a piece. For each piece it follows references from the common objects and that
 * piece's pages, then writes the reached spans in file order, a new page-tree object and a new
 * xref table and trailer. Any unexpected structure throws Rechazo, which PartirPdf turns into an
 * error message with no pieces.
 */
#include "printing/PartirPdf.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orve {
namespace {

using Ent = long long;

// Why the input is refused; caught by PartirPdf, never let out.
struct Rechazo {
    // The text handed back as PdfPartido::error.
    std::string motivo;
};

// Throws instead of returning, so a refusal found at any parsing depth unwinds straight to the
// single handler in PartirPdf.
[[noreturn]] void rechazar(std::string motivo) {
    throw Rechazo{std::move(motivo)};
}

// The PDF whitespace set, NUL included.
bool esBlanco(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}
// NUL is excluded explicitly because strchr also matches the terminator of its string argument.
bool esDelimitador(char c) {
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}
// Runs of regular characters form numbers, keywords and the bodies of names.
bool esRegular(char c) {
    return !esBlanco(c) && !esDelimitador(c);
}

// A value as far as splitting needs it: integers, names, references, and the arrays and
// dictionaries that hold them; any other value is Otro. `desde`/`hasta` are its bytes.
struct Valor {
    // Strings, reals, booleans and null all become Otro, since splitting never looks inside them.
    enum class Tipo { Otro, Entero, Nombre, Arreglo, Diccionario, Referencia };
    Tipo tipo = Tipo::Otro;
    long long numero = 0;  // an Entero's value, a Referencia's object number
    // Only meaningful for a Referencia.
    long long generacion = 0;
    std::string nombre;
    // Elements of an Arreglo; claves holds a Diccionario's pairs in file order, with duplicate
    // keys kept.
    std::vector<Valor> elementos;
    std::vector<std::pair<std::string, Valor>> claves;
    // Half-open byte offsets in the whole file, so Documento::bytes(desde, hasta) gives back the
    // value's text verbatim for copying into a new tree or trailer.
    std::size_t desde = 0, hasta = 0;

    // Linear search that returns the first pair with that key, or nullptr when the key is absent.
    const Valor* clave(std::string_view k) const {
        for (const auto& [nombreClave, valor] : claves)
            if (nombreClave == k) return &valor;
        return nullptr;
    }
    bool esNombre(std::string_view n) const { return tipo == Tipo::Nombre && nombre == n; }
};

// Deeper nesting than this is not what QPdfWriter writes; refused before the stack suffers.
constexpr int kProfundidadMaxima = 32;

// A cursor over the whole file: each reading method moves p_ past what it read, and malformed
// input throws.
class Lector {
  public:
    explicit Lector(std::string_view datos) : d_(datos) {}

    std::size_t pos() const { return p_; }
    // The end itself is allowed, so a read from there reports fin() or a truncation.
    void ir(std::size_t p) {
        if (p > d_.size()) rechazar("offset past the end");
        p_ = p;
    }
    bool fin() const { return p_ >= d_.size(); }

    // A comment runs to the end of its line; that line end is then skipped as a blank.
    void saltarBlancos() {
        while (p_ < d_.size()) {
            if (esBlanco(d_[p_])) {
                ++p_;
            } else if (d_[p_] == '%') {
                while (p_ < d_.size() && d_[p_] != '\n' && d_[p_] != '\r') ++p_;
            } else {
                break;
            }
        }
    }

    // The regular characters at the position (a number or a keyword), without moving.
    std::string_view palabra() const {
        // Blanks are not skipped first; callers do that.
        std::size_t q = p_;
        while (q < d_.size() && esRegular(d_[q])) ++q;
        return d_.substr(p_, q - p_);
    }

    // Compares against the whole run of regular characters, so "xref" does not match the text
    // "xrefs".
    void esperar(std::string_view palabraClave) {
        saltarBlancos();
        if (palabra() != palabraClave) rechazar("expected " + std::string(palabraClave));
        p_ += palabraClave.size();
    }

    // On failure nothing is consumed before the throw.
    long long entero() {
        saltarBlancos();
        const std::optional<long long> n = comoEntero(palabra());
        if (!n) rechazar("expected an integer");
        p_ += palabra().size();
        return *n;
    }

    // Accepts only a full run of an optional minus and digits within long long range: "12" gives
    // 12 and "-3" gives -3, while "1.5", "+4" or an out-of-range run give nullopt.
    static std::optional<long long> comoEntero(std::string_view s) {
        long long n = 0;
        if (s.empty()) return std::nullopt;
        const auto [fin, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        if (ec != std::errc() || fin != s.data() + s.size()) return std::nullopt;
        return n;
    }

    // Parses one value at the cursor, recursing into arrays and dictionaries with the depth raised
    // by one.
    Valor valor(int profundidad = 0) {
        // Top level is depth 0, so values can nest kProfundidadMaxima levels before a refusal.
        if (profundidad > kProfundidadMaxima) rechazar("nested too deep");
        saltarBlancos();
        if (fin()) rechazar("truncated value");
        Valor v;
        v.desde = p_;
        const char c = d_[p_];
        // "<<" opens a dictionary and a lone "<" opens a hexadecimal string; the byte after
        // decides which.
        if (c == '<' && p_ + 1 < d_.size() && d_[p_ + 1] == '<') {
            p_ += 2;
            v.tipo = Valor::Tipo::Diccionario;
            for (;;) {
                saltarBlancos();
                if (fin()) rechazar("truncated dictionary");
                // substr clamps at the end, so this is safe on the last byte.
                if (d_.substr(p_, 2) == ">>") {
                    p_ += 2;
                    break;
                }
                // Keys are parsed as general values and only then required to be names.
                Valor k = valor(profundidad + 1);
                if (k.tipo != Valor::Tipo::Nombre) rechazar("dictionary key is not a name");
                Valor val = valor(profundidad + 1);
                v.claves.emplace_back(std::move(k.nombre), std::move(val));
            }
        } else if (c == '<') {
            // The contents are only checked and skipped: hexadecimal digits and blanks up to the
            // closing '>'.
            ++p_;
            while (p_ < d_.size() && d_[p_] != '>') {
                if (!std::isxdigit(static_cast<unsigned char>(d_[p_])) && !esBlanco(d_[p_]))
                    rechazar("bad hexadecimal string");
                ++p_;
            }
            if (fin()) rechazar("truncated string");
            ++p_;
        } else if (c == '(') {
            ++p_;
            // Parentheses nest by count; a backslash skips the byte after it, so an escaped ")"
            // does not close the string.
            int abiertos = 1;
            while (abiertos > 0) {
                if (fin()) rechazar("truncated string");
                const char s = d_[p_++];
                if (s == '\\')
                    ++p_;
                else if (s == '(')
                    ++abiertos;
                else if (s == ')')
                    --abiertos;
            }
            if (p_ > d_.size()) rechazar("truncated string");
        } else if (c == '[') {
            ++p_;
            v.tipo = Valor::Tipo::Arreglo;
            for (;;) {
                saltarBlancos();
                if (fin()) rechazar("truncated array");
                if (d_[p_] == ']') {
                    ++p_;
                    break;
                }
                v.elementos.push_back(valor(profundidad + 1));
            }
        } else if (c == '/') {
            // The name is the run of regular bytes after '/', stored without the slash; '#'
            // escapes are kept as written.
            ++p_;
            v.tipo = Valor::Tipo::Nombre;
            v.nombre = std::string(palabra());
            p_ += v.nombre.size();
        } else if (esRegular(c)) {
            const std::string_view w = palabra();
            p_ += w.size();
            // An integer may be the first part of "n g R", so the next two words are looked ahead
            // at.
            if (const std::optional<long long> n = comoEntero(w)) {
                v.tipo = Valor::Tipo::Entero;
                v.numero = *n;
                // "n g R" is a reference.
                const std::size_t antes = p_;
                saltarBlancos();
                const std::optional<long long> g = comoEntero(palabra());
                if (g) {
                    p_ += palabra().size();
                    saltarBlancos();
                    // An exact word match, so a keyword such as "RG" is not taken for a reference.
                    if (palabra() == "R") {
                        ++p_;
                        v.tipo = Valor::Tipo::Referencia;
                        v.generacion = *g;
                    }
                }
                if (v.tipo != Valor::Tipo::Referencia) p_ = antes;
            } else if (w != "true" && w != "false" && w != "null" &&
                       w.find_first_not_of("+-.0123456789") != std::string_view::npos) {
                rechazar("unexpected keyword " + std::string(w));
            }
        } else {
            // A stray ')', '>', ']', '{' or '}' lands here.
            rechazar("unexpected character");
        }
        // For a reference the span covers all of "n g R".
        v.hasta = p_;
        return v;
    }

  private:
    std::string_view d_;
    std::size_t p_ = 0;
};

// One row of the xref table; offset stays 0 for free entries.
struct Entrada {
    std::size_t offset = 0;
    long long generacion = 0;
    bool usada = false;
};

struct Objeto {
    Valor valor;
    std::size_t desde = 0, hasta = 0;  // "n g obj" to "endobj", both included
};

// All parsing happens in the constructor; afterwards objetos_[n] holds the parsed object for each
// in-use number n, and free numbers hold nothing.
class Documento {
  public:
    explicit Documento(std::string_view datos) : d_(datos) {
        if (d_.substr(0, 5) != "%PDF-") rechazar("not a PDF");
        leerXref();
        // Starts at 1 because entry 0 is always free.
        for (long long n = 1; n < Ent(entradas_.size()); ++n)
            if (entradas_[std::size_t(n)].usada) objetos_[std::size_t(n)] = leerObjeto(n);
    }

    // Refuses numbers out of range and numbers whose entry is free.
    const Objeto& objeto(long long n) const {
        if (n <= 0 || n >= Ent(objetos_.size()) || !objetos_[std::size_t(n)])
            rechazar("reference to a missing object " + std::to_string(n));
        return *objetos_[std::size_t(n)];
    }
    // Also requires the reference's generation to match the xref entry; a number out of range
    // skips that check and is refused by objeto.
    const Objeto& referido(const Valor* ref) const {
        if (!ref || ref->tipo != Valor::Tipo::Referencia) rechazar("expected a reference");
        if (ref->numero > 0 && ref->numero < Ent(entradas_.size()) &&
            entradas_[std::size_t(ref->numero)].generacion != ref->generacion)
            rechazar("reference to a missing object " + std::to_string(ref->numero));
        return objeto(ref->numero);
    }
    std::size_t cantidad() const { return entradas_.size(); }
    // No range check: callers pass numbers below cantidad().
    const Entrada& entrada(long long n) const { return entradas_[std::size_t(n)]; }
    const Valor& trailer() const { return trailer_; }
    // Half-open range of the file, as in Valor::desde and Valor::hasta.
    std::string_view bytes(std::size_t desde, std::size_t hasta) const {
        return d_.substr(desde, hasta - desde);
    }

  private:
    // Reads the trailer and the xref table it points to; only one table is read and no Prev chain
    // is followed.
    void leerXref() {
        constexpr std::string_view kStartxref = "startxref";
        // "startxref" must start within the last 1024 bytes: a 10 000-byte file needs it at offset
        // 8976 or later; rfind takes the last occurrence.
        const std::size_t cola = d_.size() > 1024 ? d_.size() - 1024 : 0;
        const std::size_t s = d_.rfind(kStartxref);
        if (s == std::string_view::npos || s < cola) rechazar("no startxref");
        Lector l(d_);
        l.ir(s + kStartxref.size());
        const long long xref = l.entero();
        // "%%EOF" must appear somewhere after the offset number.
        if (d_.find("%%EOF", l.pos()) == std::string_view::npos) rechazar("no %%EOF");
        // Offset 0 would point at the header, which cannot be a table.
        if (xref <= 0 || std::size_t(xref) >= d_.size()) rechazar("startxref out of the file");
        l.ir(std::size_t(xref));
        l.esperar("xref");
        for (;;) {
            l.saltarBlancos();
            // Subsections repeat until the keyword "trailer".
            if (l.palabra() == "trailer") break;
            const long long primero = l.entero();
            const long long cuantos = l.entero();
            // kMaximoObjetos caps the table at 8 000 000 entries, so a numbers header cannot make
            // resize allocate without bound.
            if (primero < 0 || cuantos < 0 || primero + cuantos > kMaximoObjetos)
                rechazar("bad xref subsection");
            // The table grows to the highest number covered; numbers in gaps between subsections
            // stay free with offset 0.
            if (std::size_t(primero + cuantos) > entradas_.size())
                entradas_.resize(std::size_t(primero + cuantos));
            for (long long i = 0; i < cuantos; ++i) {
                const long long offset = l.entero();
                const long long generacion = l.entero();
                l.saltarBlancos();
                const std::string_view tipo = l.palabra();
                if (tipo != "n" && tipo != "f") rechazar("bad xref entry");
                // Re-reads the same word, "n" or "f", and steps past it.
                l.esperar(tipo);
                Entrada& e = entradas_[std::size_t(primero + i)];
                // Entry 0 is kept free even when marked "n".
                e.usada = tipo == "n" && primero + i > 0;
                e.generacion = generacion;
                if (e.usada && (offset <= 0 || std::size_t(offset) >= d_.size()))
                    rechazar("xref entry out of the file");
                // Free entries keep offset 0, which later code relies on when it looks for the
                // lowest object offset.
                e.offset = e.usada ? std::size_t(offset) : 0;
            }
        }
        l.esperar("trailer");
        trailer_ = l.valor();
        if (trailer_.tipo != Valor::Tipo::Diccionario) rechazar("bad trailer");
        // Only these four keys are understood; Prev, Encrypt or any other key refuses the file.
        for (const auto& [k, v] : trailer_.claves)
            if (k != "Size" && k != "Root" && k != "Info" && k != "ID")
                rechazar("trailer key not understood: " + k);
        const Valor* size = trailer_.clave("Size");
        // Size must equal the table length: a single subsection "0 12" gives 12 entries and needs
        // /Size 12.
        if (!size || size->tipo != Valor::Tipo::Entero || size->numero != Ent(entradas_.size()))
            rechazar("trailer's Size does not match the xref");
        // Sized like entradas_, so one object number indexes both.
        objetos_.resize(entradas_.size());
    }

    // Checks that the text at the xref offset begins with "n g obj" for this entry. A stream's
    // data is skipped by its Length, without searching for "endstream", so binary data cannot end
    // it early.
    Objeto leerObjeto(long long n) {
        const Entrada& e = entradas_[std::size_t(n)];
        Lector l(d_);
        l.ir(e.offset);
        Objeto o;
        o.desde = e.offset;
        if (l.entero() != n || l.entero() != e.generacion) rechazar("xref points elsewhere");
        l.esperar("obj");
        o.valor = l.valor();
        l.saltarBlancos();
        if (l.palabra() == "stream") {
            if (o.valor.tipo != Valor::Tipo::Diccionario) rechazar("stream without dictionary");
            const long long largo = largoDeStream(o.valor.clave("Length"));
            // 6 is the length of "stream", the word just matched.
            std::size_t p = l.pos() + 6;
            // The data begin after the end of line that follows "stream".
            if (d_.substr(p, 2) == "\r\n")
                p += 2;
            else if (d_.substr(p, 1) == "\n")
                p += 1;
            else
                rechazar("bad stream start");
            // Written as a subtraction so a huge Length cannot overflow the sum.
            if (largo < 0 || std::size_t(largo) > d_.size() - p) rechazar("stream past the end");
            // After the data only blanks may come before "endstream".
            l.ir(p + std::size_t(largo));
            l.esperar("endstream");
        }
        l.esperar("endobj");
        // hasta lies just past "endobj".
        o.hasta = l.pos();
        return o;
    }

    // An indirect Length is read straight from the file, because objects are parsed in number
    // order and the Length object may not be in objetos_ yet.
    long long largoDeStream(const Valor* largo) {
        if (!largo) rechazar("stream without Length");
        if (largo->tipo == Valor::Tipo::Entero) return largo->numero;
        if (largo->tipo != Valor::Tipo::Referencia) rechazar("bad stream Length");
        const long long n = largo->numero;
        if (n <= 0 || n >= Ent(entradas_.size()) || !entradas_[std::size_t(n)].usada)
            rechazar("stream Length refers to a missing object");
        const Entrada& e = entradas_[std::size_t(n)];
        Lector l(d_);
        l.ir(e.offset);
        if (l.entero() != n || l.entero() != e.generacion) rechazar("xref points elsewhere");
        l.esperar("obj");
        const Valor v = l.valor();
        if (v.tipo != Valor::Tipo::Entero) rechazar("stream Length is not an integer");
        return v.numero;
    }

    static constexpr long long kMaximoObjetos = 8'000'000;
    std::string_view d_;
    std::vector<Entrada> entradas_;
    std::vector<std::optional<Objeto>> objetos_;
    Valor trailer_;
};

// Appends the number of every reference inside a value, depth first and with duplicates; other
// values add nothing.
void referencias(const Valor& v, std::vector<long long>& salida) {
    switch (v.tipo) {
        case Valor::Tipo::Referencia:
            salida.push_back(v.numero);
            break;
        case Valor::Tipo::Arreglo:
            for (const Valor& e : v.elementos) referencias(e, salida);
            break;
        case Valor::Tipo::Diccionario:
            for (const auto& [k, e] : v.claves) referencias(e, salida);
            break;
        default:
            break;
    }
}

// Pads with leading zeros up to ancho and leaves longer numbers whole: numero(42, 5) gives
// "00042".
std::string numero(long long n, int ancho) {
    std::string s = std::to_string(n);
    if (int(s.size()) < ancho) s.insert(0, std::size_t(ancho) - s.size(), '0');
    return s;
}

}  // namespace

// Builds every piece or none: the first refusal discards the pieces built so far.
PdfPartido PartirPdf(const QByteArray& pdf, const std::vector<int>& paginas) {
    PdfPartido r;
    try {
        // A view over the QByteArray's bytes with no copy; pdf outlives doc because both live only
        // within this call.
        const std::string_view datos(pdf.constData(), std::size_t(pdf.size()));
        const Documento doc(datos);

        const Valor* raiz = doc.trailer().clave("Root");
        const Objeto& catalogo = doc.referido(raiz);
        // The trailer's Root must resolve to a dictionary whose Type is /Catalog.
        if (catalogo.valor.tipo != Valor::Tipo::Diccionario || !catalogo.valor.clave("Type") ||
            !catalogo.valor.clave("Type")->esNombre("Catalog"))
            rechazar("Root is not a catalog");
        const Valor* refArbol = catalogo.valor.clave("Pages");
        const Objeto& arbol = doc.referido(refArbol);
        // refArbol is a valid reference here, since referido would have thrown otherwise.
        const long long numArbol = refArbol->numero;
        const Valor* tipoArbol = arbol.valor.clave("Type");
        const Valor* hijos = arbol.valor.clave("Kids");
        const Valor* cuenta = arbol.valor.clave("Count");
        // A flat tree: Count equals the number of Kids and the tree has no Parent, so every kid
        // must itself be a page.
        if (!tipoArbol || !tipoArbol->esNombre("Pages") || !hijos ||
            hijos->tipo != Valor::Tipo::Arreglo || !cuenta || cuenta->tipo != Valor::Tipo::Entero ||
            cuenta->numero != Ent(hijos->elementos.size()))
            rechazar("page tree not understood");
        if (arbol.valor.clave("Parent")) rechazar("page tree not understood");

        // Each page: a page of this tree, its own parent the tree.
        std::vector<long long> hojas;
        // Per object number: -1 for an object that is not a page, -2 for a page not yet given a
        // piece, otherwise the index of its piece.
        std::vector<int> piezaDe(doc.cantidad(), -1);
        for (const Valor& hijo : hijos->elementos) {
            const Objeto& hoja = doc.referido(&hijo);
            const Valor* tipo = hoja.valor.clave("Type");
            const Valor* padre = hoja.valor.clave("Parent");
            if (!tipo || !tipo->esNombre("Page") || !padre ||
                padre->tipo != Valor::Tipo::Referencia || padre->numero != numArbol)
                rechazar("page not understood");
            // hijo.numero is within range because referido has just resolved it.
            if (piezaDe[std::size_t(hijo.numero)] != -1) rechazar("a page listed twice");
            piezaDe[std::size_t(hijo.numero)] = -2;
            hojas.push_back(hijo.numero);
        }
        long long total = 0;
        // Each count is at least 1 and they add up to the page count: 5 pages with {2, 3} split
        // into pages 1-2 and 3-5.
        for (int p : paginas) {
            if (p < 1) rechazar("a piece of no pages");
            total += p;
        }
        if (total != Ent(hojas.size())) rechazar("the pieces' pages are not the document's");

        // What every piece starts from besides its pages: the catalog, the information and
        // what the tree's own entries (other than its pages) refer to.
        std::vector<long long> comunes{raiz->numero};
        // Info must resolve before it is listed.
        if (const Valor* info = doc.trailer().clave("Info")) {
            doc.referido(info);
            comunes.push_back(info->numero);
        }
        // Entries such as shared resources on the tree itself are followed too; Kids and Count are
        // rebuilt per piece and Parent was refused above.
        for (const auto& [k, v] : arbol.valor.claves)
            if (k != "Kids" && k != "Count" && k != "Parent") referencias(v, comunes);

        const std::size_t inicioCabecera = 0;
        // The header is every byte before the lowest object offset, normally the "%PDF-" line and
        // any comment line; each piece gets it as is.
        std::size_t finCabecera = datos.size();
        for (std::size_t n = 1; n < doc.cantidad(); ++n)
            if (doc.entrada(Ent(n)).usada)
                finCabecera = std::min(finCabecera, doc.entrada(Ent(n)).offset);
        // A header longer than 1024 bytes is refused.
        if (finCabecera > 1024) rechazar("header not understood");
        const std::string_view cabecera = doc.bytes(inicioCabecera, finCabecera);

        std::size_t primera = 0;
        for (std::size_t pieza = 0; pieza < paginas.size(); ++pieza) {
            // Marks this piece's pages; later pieces' pages stay -2 and earlier ones keep their
            // own index.
            for (std::size_t i = 0; i < std::size_t(paginas[pieza]); ++i)
                piezaDe[std::size_t(hojas[primera + i])] = int(pieza);

            // The objects the piece's pages and the common ones reach.
            std::vector<char> incluido(doc.cantidad(), 0);
            // Depth-first walk with an explicit stack, seeded with the common objects and this
            // piece's pages.
            std::vector<long long> pendientes = comunes;
            pendientes.insert(pendientes.end(), hojas.begin() + std::ptrdiff_t(primera),
                              hojas.begin() + std::ptrdiff_t(primera) + paginas[pieza]);
            while (!pendientes.empty()) {
                const long long n = pendientes.back();
                pendientes.pop_back();
                // The tree is not followed: every page's Parent points to it, and it would lead to
                // all pages; each piece writes its own tree under this number.
                if (n == numArbol) continue;
                const Objeto& o = doc.objeto(n);
                // objeto(n) comes first, so a reference to a missing object is refused even when
                // that object number was already visited.
                if (incluido[std::size_t(n)]) continue;
                // An object that is a page of another piece, an earlier piece's index or -2 for a
                // later one, refuses the split.
                if (piezaDe[std::size_t(n)] != -1 && piezaDe[std::size_t(n)] != int(pieza))
                    rechazar("a page refers to a page of another piece");
                incluido[std::size_t(n)] = 1;
                referencias(o.valor, pendientes);
            }

            // The piece's own tree, under the tree's number.
            std::string nuevoArbol = std::to_string(numArbol) + " 0 obj\n<<\n/Type /Pages\n/Kids [";
            for (std::size_t i = 0; i < std::size_t(paginas[pieza]); ++i)
                nuevoArbol += std::to_string(hojas[primera + i]) + " 0 R ";
            nuevoArbol += "]\n/Count " + std::to_string(paginas[pieza]) + "\n";
            // Every other tree entry is copied as its source bytes; Type is written above.
            for (const auto& [k, v] : arbol.valor.claves)
                if (k != "Type" && k != "Kids" && k != "Count")
                    nuevoArbol += "/" + k + " " + std::string(doc.bytes(v.desde, v.hasta)) + "\n";
            nuevoArbol += ">>\nendobj";

            // In the original order, so the piece reads as the document did.
            std::vector<long long> orden;
            // The tree's number is always written, with the new text in place of the old object.
            for (std::size_t n = 1; n < doc.cantidad(); ++n)
                if (incluido[n] || Ent(n) == numArbol) orden.push_back(Ent(n));
            // Objects keep their relative order in the input file, and the new tree takes the old
            // tree's place.
            std::sort(orden.begin(), orden.end(), [&](long long a, long long b) {
                return doc.entrada(a).offset < doc.entrada(b).offset;
            });

            QByteArray salida;
            // Only a capacity estimate: twice the average share per piece plus 4096 bytes.
            salida.reserve(qsizetype(datos.size() / paginas.size() * 2 + 4096));
            salida.append(cabecera.data(), qsizetype(cabecera.size()));
            // 0 means not written; every written object has a positive offset because the header
            // holds at least "%PDF-".
            std::vector<std::size_t> offsets(doc.cantidad(), 0);
            for (long long n : orden) {
                offsets[std::size_t(n)] = std::size_t(salida.size());
                if (n == numArbol) {
                    salida.append(nuevoArbol.data(), qsizetype(nuevoArbol.size()));
                } else {
                    const Objeto& o = doc.objeto(n);
                    salida.append(datos.data() + o.desde, qsizetype(o.hasta - o.desde));
                }
                // A newline after each object keeps "endobj" apart from the next object's number.
                salida.append('\n');
            }

            // Numbers not in the piece are free, listed from object 0 in order.
            const std::size_t xref = std::size_t(salida.size());
            // The table keeps every number of the input, so copied references still index it and
            // Size is unchanged.
            std::string tabla = "xref\n0 " + std::to_string(doc.cantidad()) + "\n";
            std::vector<long long> libres;
            // Free numbers in ascending order.
            for (std::size_t n = 1; n < doc.cantidad(); ++n)
                if (offsets[n] == 0) libres.push_back(Ent(n));
            std::size_t siguienteLibre = 0;
            for (std::size_t n = 0; n < doc.cantidad(); ++n) {
                // Free entries form a chain: entry 0 points to the lowest free number, each free
                // entry to the next and the last to 0; with 4 entries and only 2 absent, entry 0
                // points to 2 and entry 2 to 0.
                if (n == 0 || offsets[n] == 0) {
                    const long long proximo =
                        siguienteLibre < libres.size() ? libres[siguienteLibre] : 0;
                    ++siguienteLibre;
                    // Entry 0 has generation 65535 and other free entries 1.
                    tabla += numero(proximo, 10) + (n == 0 ? " 65535 f \n" : " 00001 f \n");
                } else {
                    tabla += numero(Ent(offsets[n]), 10) + " " +
                             numero(doc.entrada(Ent(n)).generacion, 5) + " n \n";
                }
            }
            tabla += "trailer\n<<\n/Size " + std::to_string(doc.cantidad()) + "\n";
            // Root, Info and ID are copied as bytes; their references still hold because object
            // numbers are unchanged.
            for (const auto& [k, v] : doc.trailer().claves)
                if (k != "Size")
                    tabla += "/" + k + " " + std::string(doc.bytes(v.desde, v.hasta)) + "\n";
            // startxref gives the offset where the table was placed.
            tabla += ">>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
            salida.append(tabla.data(), qsizetype(tabla.size()));
            r.piezas.push_back(std::move(salida));
            // The next piece's pages begin right after this piece's pages.
            primera += std::size_t(paginas[pieza]);
        }
    } catch (const Rechazo& rechazo) {
        // Pieces finished before the refusal are dropped, so a refusal yields none.
        r.piezas.clear();
        r.error = QString::fromStdString(rechazo.motivo);
    }
    return r;
}

}  // namespace orve
