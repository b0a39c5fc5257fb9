// A host that runs the module's whole life many times in one process, as a host that loads the
// module for each use does. Each cycle: load, write the session rows, DBSync, open the label
// screen without waiting at a station with a serial reader, and go through every kind of window
// and failure the operator meets, so that whatever one of those paths keeps shows in the growth:
// - a read from the serial reader (a pseudo-terminal pair), found;
// - a lookup (F9), then the detail window and the address window, each opened and closed;
// - a lookup whose statement fails: the error window, answered;
// - the link to the server lost under a lookup (PostgreSQL: the server ends the session, asked
//   from a second connection; SQLite: the database layer's fault seam), the error window
//   answered, and the next lookup making the link again;
// - the word-search dialog: opened, a word searched, the first row confirmed;
// then close the screen as the operator does, LibExit, unload. Every modal window is answered
// (ModalAnswerer). The host has no Qt application object of its own, as vorna-host. With
// --load-only each cycle only loads and unloads the library.
// After each cycle it prints "cycle <n> <resident kB> heap <kB> files <kB>" (VmRSS, RssAnon and
// RssFile of /proc/self/status); any failure goes to stderr with status 1.
//
//   module_cycles_helper [--load-only] [cycles]

#include "host/vorna_label.h"

#include "platform/db/fault_plan.h"
#include "support/modal_answerer.h"
#include "support/pty_pair.h"
#include "support/test_plant.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <elf.h>
#include <memory>

using vorna::db::FaultPlan;
using vorna::testsupport::ModalAnswerer;
using vorna::testsupport::PtyPair;

namespace {

#if defined(__LP64__)
using ElfHeader = Elf64_Ehdr;
using ElfSection = Elf64_Shdr;
using ElfSymbol = Elf64_Sym;
#else
using ElfHeader = Elf32_Ehdr;
using ElfSection = Elf32_Shdr;
using ElfSymbol = Elf32_Sym;
#endif

const QString kHost = QStringLiteral("HOST");
const QString kAdmin = QStringLiteral("ADMIN");
const QString kBoxA = QStringLiteral("0000100001"); // has an address history
const QString kBoxB = QStringLiteral("0000100002");
const QString kLinkLostShown =
    QStringLiteral("Sem comunicação com o banco de dados. Verifique a rede e tente novamente.");

// The word-search dialog's caller statement: every product twenty times, searched for a word
// four products' descriptions contain.
const QString kWordList =
    QStringLiteral("with recursive SERIE (N) as (select 1 union all select N + 1 from SERIE where N < 20)\n"
                   "select p.SEQUENCIAL_PRODUTO * 100 + s.N as ROWID,\n"
                   "       cast(p.SEQUENCIAL_PRODUTO * 100 + s.N as varchar(10)) as CAIXA,\n"
                   "       p.DESCRICAO\n"
                   "  from SERIE s cross join VORNA_VEN.PRODUTO p");
const QString kWordSearched = QStringLiteral("CONGELAD");

// TF_PesquisaGlobal5::Open(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField).
// The search dialogs have no export: code linked with the module reaches them by their Open.
// The helper finds that function in the library file's own symbol table (the build keeps it) and
// calls it on the module's instance, whose class it knows only by name: as a free function, the
// instance first (the platform's C++ calling convention), pgStyle as its underlying int.
const char* const kOpenSymbol = "_ZN18TF_PesquisaGlobal54OpenERK7QStringiiiN5vorna6search7pgStyleES2_";
using WordSearchOpen = QVariant (*)(QWidget* dialog, const QString& sql, int resultField, int defaultField,
                                    int defaultOperator, int style, const QString& orderField);
constexpr int kPgWordSearch = 1;

// A "Name:   1234 kB" line of /proc/self/status.
long statusKb(const char* name)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(name))
            return line.mid(int(qstrlen(name))).trimmed().split(' ').value(0).toLong();
    return -1;
}

[[noreturn]] void fail(int cycle, const char* step, const QString& what)
{
    std::fprintf(stderr, "cycle %d, %s: %s\n", cycle, step, qPrintable(what));
    std::exit(1);
}

// The offset of a function in a shared library file, from its symbol table (.symtab); 0 when
// the file has none or lacks the name.
quintptr functionOffset(const QString& path, const char* name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < qint64(sizeof(ElfHeader)))
        return 0;
    const uchar* image = file.map(0, file.size());
    if (!image)
        return 0;
    const auto* header = reinterpret_cast<const ElfHeader*>(image);
    if (std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0)
        return 0;
    const auto* sections = reinterpret_cast<const ElfSection*>(image + header->e_shoff);
    for (int i = 0; i < header->e_shnum; ++i) {
        if (sections[i].sh_type != SHT_SYMTAB)
            continue;
        const char* names = reinterpret_cast<const char*>(image + sections[sections[i].sh_link].sh_offset);
        const auto* symbols = reinterpret_cast<const ElfSymbol*>(image + sections[i].sh_offset);
        for (size_t s = 0; s < sections[i].sh_size / sizeof(ElfSymbol); ++s)
            if (ELF64_ST_TYPE(symbols[s].st_info) == STT_FUNC && symbols[s].st_value != 0 &&
                std::strcmp(names + symbols[s].st_name, name) == 0)
                return symbols[s].st_value;
    }
    return 0;
}

QWidget* topLevel(const char* objectName, bool visible)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(objectName) && (!visible || w->isVisible()))
            return w;
    return nullptr;
}

QWidget* openScreen()
{
    return topLevel("F_ConsultaEtiqueta", true);
}

template <class T> T* child(int cycle, QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    if (!found)
        fail(cycle, "screen", QStringLiteral("no control ") + QLatin1String(name));
    return found;
}

struct Exports
{
    Vorna_DBSync_Fn DBSync = nullptr;
    Vorna_Ex_F_ConsultaEtiqueta_Fn Ex_F_ConsultaEtiqueta = nullptr;
    Vorna_LibExit_Fn LibExit = nullptr;
    Vorna_LastError_Fn LastError = nullptr;
    WordSearchOpen wordSearchOpen = nullptr;
};

// What lasts the whole run: the work folder (the reader's PORT.INI), the engine, the word-search
// dialog's expected answer.
struct Run
{
    bool postgres = false;
    QString engineErrorMessage; // a failing statement, in the engine's own words
    QString engineErrorCode;
    QString engineErrorShown; // what the error window says for it
    QString firstSearchedRow;
    QString workDir;
};

// The windows answered since the last call, against what the step should have shown.
void expectWindows(int cycle, const char* step, ModalAnswerer& answerer, const QStringList& expected)
{
    if (answerer.seen != expected)
        fail(cycle, step,
             QStringLiteral("windows [%1], expected [%2]")
                 .arg(answerer.seen.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | "))));
    answerer.seen.clear();
}

// Everything a host does with the loaded module, from DBSync to LibExit.
void useModule(int cycle, const Exports& m, void* handle, const Run& run)
{
    vorna::testplant::execSql(kHost,
                              QStringLiteral("insert into vorna.vorna_session (name, c_value, n_value) "
                                             "values ('*BDE*LANGUAGE', '1', 1)"));
    m.DBSync(0, handle, 0);
    if (*m.LastError())
        fail(cycle, "DBSync", QString::fromUtf8(m.LastError()));
    {
        // The application object is the module's: made by DBSync, gone with LibExit.
        ModalAnswerer answerer;
        PtyPair reader(run.workDir);
        if (const QString failure = reader.start(); !failure.isEmpty())
            fail(cycle, "serial reader", failure);

        m.Ex_F_ConsultaEtiqueta(0, 0);
        if (*m.LastError())
            fail(cycle, "Ex_F_ConsultaEtiqueta", QString::fromUtf8(m.LastError()));
        QWidget* screen = openScreen();
        if (!screen)
            fail(cycle, "Ex_F_ConsultaEtiqueta", QStringLiteral("no screen on show"));
        auto* box = child<QLineEdit>(cycle, screen, "edtCodBar");
        auto* localizar = child<QAbstractButton>(cycle, screen, "btnLocalizar");
        auto* detalhes = child<QAbstractButton>(cycle, screen, "B_DetalhesEtiqueta");
        auto* endereco = child<QLabel>(cycle, screen, "lblEndereco");
        expectWindows(cycle, "Ex_F_ConsultaEtiqueta", answerer, {});
        const auto found = [&](const QString& number) {
            return box->text() == number && detalhes->isEnabled();
        };
        const auto lookUp = [&](const QString& number) {
            box->setText(number);
            localizar->click();
        };

        // A read from the serial reader.
        if (!reader.send(kBoxB.toLatin1() + "\r\n") || !QTest::qWaitFor([&] { return found(kBoxB); }, 10000))
            fail(cycle, "serial read", QStringLiteral("the label was not shown"));
        expectWindows(cycle, "serial read", answerer, {});

        // F9, then the detail and address windows.
        lookUp(kBoxA);
        if (!found(kBoxA) || endereco->text().isEmpty())
            fail(cycle, "F9", QStringLiteral("the label or its address was not shown"));
        detalhes->click();
        expectWindows(cycle, "detail", answerer, {QStringLiteral("TF_ConsultaEtiquetaDetalhe")});
        QTest::mouseClick(endereco, Qt::LeftButton);
        expectWindows(cycle, "address", answerer, {QStringLiteral("TF_ConsultaEtiquetaEnderecamento")});

        // A lookup whose statement fails: the error window.
        {
            FaultPlan plan(FaultPlan::Fault::FailStatement, 1, run.engineErrorMessage, run.engineErrorCode);
            lookUp(kBoxB);
            if (!plan.fired())
                fail(cycle, "failing lookup", QStringLiteral("no statement ran"));
        }
        expectWindows(cycle, "failing lookup", answerer, {QStringLiteral("erro: ") + run.engineErrorShown});

        // The link lost under a lookup, and made again by the next one.
        {
            std::unique_ptr<FaultPlan> plan;
            if (run.postgres) {
                const QString pid =
                    vorna::testplant::selectValue(kHost, QStringLiteral("select pg_backend_pid() pid"));
                // Waits until the session has gone, so that the lookup cannot start before its end.
                if (vorna::testplant::selectValue(
                        kAdmin, QStringLiteral("select pg_terminate_backend(%1, 60000) ended").arg(pid)) !=
                    QLatin1String("true"))
                    fail(cycle, "lost link", QStringLiteral("the server session did not end"));
            } else {
                plan = std::make_unique<FaultPlan>(FaultPlan::Fault::LoseConnection, 1);
            }
            lookUp(kBoxA);
        }
        expectWindows(cycle, "lost link", answerer, {QStringLiteral("erro: ") + kLinkLostShown});
        lookUp(kBoxA);
        if (!found(kBoxA))
            fail(cycle, "after the lost link", QStringLiteral("the label was not shown"));
        expectWindows(cycle, "after the lost link", answerer, {});

        // The word-search dialog: a word searched, the first row confirmed.
        QWidget* dialog = topLevel("F_PesquisaGlobal5", false);
        if (!dialog)
            fail(cycle, "word search", QStringLiteral("no F_PesquisaGlobal5"));
        answerer.inspect = [&](QWidget* modal) {
            if (modal != dialog)
                return;
            auto* word = child<QLineEdit>(cycle, dialog, "Word_Search");
            word->setFocus();
            word->selectAll();
            QTest::keyClicks(word, kWordSearched);
            QTest::keyClick(word, Qt::Key_Return);
            child<QAbstractButton>(cycle, dialog, "B_OK")->click();
        };
        const QVariant answer =
            m.wordSearchOpen(dialog, kWordList, 2, 3, 3, kPgWordSearch, QStringLiteral("CAIXA"));
        answerer.inspect = {};
        expectWindows(cycle, "word search", answerer, {QStringLiteral("TF_PesquisaGlobal5")});
        if (answer.toString() != run.firstSearchedRow)
            fail(cycle, "word search",
                 QStringLiteral("answered %1, expected %2").arg(answer.toString(), run.firstSearchedRow));

        screen->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (openScreen())
            fail(cycle, "close", QStringLiteral("the screen is still on show"));
        expectWindows(cycle, "close", answerer, {});
    }
    m.LibExit();
    if (*m.LastError())
        fail(cycle, "LibExit", QString::fromUtf8(m.LastError()));
}

} // namespace

int main(int argc, char** argv)
{
    const bool loadOnly = argc > 1 && std::strcmp(argv[1], "--load-only") == 0;
    const int cycles = argc > 1 + int(loadOnly) ? std::atoi(argv[1 + int(loadOnly)]) : 100;
    vorna::testplant::TestPlant plant(vorna::testplant::TestPlant::Content::Demo);
    auto host = plant.connect(kHost);

    Run run;
    run.postgres = plant.isPostgres();
    std::unique_ptr<vorna::db::Database> admin;
    if (run.postgres) {
        admin = plant.connect(kAdmin);
        run.engineErrorMessage = QStringLiteral("PG-42501: permission denied for table lote_entrada");
        run.engineErrorCode = QStringLiteral("42501");
        run.engineErrorShown = QStringLiteral("Usuário sem permissão para esta operação.");
    } else {
        run.engineErrorMessage = QStringLiteral("SQLITE_BUSY: database is locked");
        run.engineErrorCode = QStringLiteral("SQLITE_BUSY");
        run.engineErrorShown =
            QStringLiteral("Registro em uso por outro usuário. Aguarde e tente novamente.");
    }
    run.firstSearchedRow = vorna::testplant::selectValue(
        kHost, QStringLiteral("select min(CAIXA) from (%1) t where upper(DESCRICAO) like '%%2%'")
                   .arg(kWordList, kWordSearched));
    // The serial station's reader on a pseudo-terminal pair in the work folder (.\PORT.INI).
    QTemporaryDir workDir;
    if (!workDir.isValid() || !QDir::setCurrent(workDir.path()))
        fail(0, "work folder", workDir.errorString());
    run.workDir = workDir.path();
    QFile ini(QStringLiteral("PORT.INI"));
    if (!ini.open(QIODevice::WriteOnly) ||
        ini.write("[ComPort2]\r\nPort=" + QFile::encodeName(PtyPair(run.workDir).portPath) +
                  "\r\nBaudRate=9600\r\nFlowControl=None\r\n") < 0)
        fail(0, "work folder", ini.errorString());
    ini.close();
    qputenv("ClientName", "BALANCA01");
    const quintptr openOffset = functionOffset(QStringLiteral(VORNA_LABEL_PATH), kOpenSymbol);
    if (!loadOnly && !openOffset)
        fail(0, "symbols", QStringLiteral("TF_PesquisaGlobal5::Open is not in the library's symbol table"));

    for (int cycle = 1; cycle <= cycles; ++cycle) {
        void* library = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            fail(cycle, "dlopen", QString::fromLocal8Bit(dlerror()));
        Exports m;
        m.DBSync = reinterpret_cast<Vorna_DBSync_Fn>(dlsym(library, "DBSync"));
        m.Ex_F_ConsultaEtiqueta =
            reinterpret_cast<Vorna_Ex_F_ConsultaEtiqueta_Fn>(dlsym(library, "Ex_F_ConsultaEtiqueta"));
        m.LibExit = reinterpret_cast<Vorna_LibExit_Fn>(dlsym(library, "LibExit"));
        m.LastError = reinterpret_cast<Vorna_LastError_Fn>(dlsym(library, "Vorna_LastError"));
        if (!m.DBSync || !m.Ex_F_ConsultaEtiqueta || !m.LibExit || !m.LastError)
            fail(cycle, "dlsym", QStringLiteral("an export is missing"));
        // Where this load of the library begins: its symbols' offsets count from there.
        Dl_info loaded{};
        if (!dladdr(reinterpret_cast<void*>(m.DBSync), &loaded) || !loaded.dli_fbase)
            fail(cycle, "dladdr", QStringLiteral("the library's load address is unknown"));
        m.wordSearchOpen = reinterpret_cast<WordSearchOpen>(quintptr(loaded.dli_fbase) + openOffset);
        if (!loadOnly)
            useModule(cycle, m, host->handle(), run);
        dlclose(library);
        if (void* again = dlopen(VORNA_LABEL_PATH, RTLD_NOW | RTLD_NOLOAD)) {
            dlclose(again);
            fail(cycle, "dlclose", QStringLiteral("the module is still loaded"));
        }
        std::printf("cycle %d %ld heap %ld files %ld\n", cycle, statusKb("VmRSS:"), statusKb("RssAnon:"),
                    statusKb("RssFile:"));
        std::fflush(stdout);
    }
    return 0;
}
