/*
 * vorna_label.h - the label query module (libvorna_label.so) as a host program sees it.
 *
 * Calling order, all on the host's user-interface thread:
 *
 *   1. dlopen("libvorna_label.so", RTLD_NOW)
 *   2. DBSync(0, handle, 0)            once the host's database connection is open; may be
 *                                       called again to hand over another connection
 *   3. Ex_F_ConsultaEtiqueta(...)      any number of times (the label query screen)
 *   4. LibExit()
 *   5. dlclose(...)
 *
 * After every call the host reads Vorna_LastError(): empty text means the call succeeded,
 * anything else is the failure's message (UTF-8) and the call ended early. No C++ exception
 * ever leaves an export.
 *
 * The database handle. Host and module share one database layer, libvornadb.so, loaded once
 * in the process. The handle is the opaque address of an open connection of that layer:
 * vorna::db::Database::handle() (equally vorna::db::Connection::handle()). The module
 * attaches to it and never closes it; the layer refuses a handle that names no open
 * connection, so a stale or made-up value fails the call instead of crashing it. The host
 * keeps the connection open until after LibExit, and must not itself register the database
 * alias "Data_Base": that name belongs to the module.
 *
 * Before DBSync the host writes its connection parameters as rows of the session table
 * vorna.vorna_session on that same connection: name "*BDE*" followed by the parameter's name,
 * c_value its value, n_value a number giving their order. LANGUAGE selects the interface
 * language (1 Portuguese, 2 Spanish, 3 English; 1 when missing or not a number) and
 * DEFAULT COMPANY the company for a connection the module opens by itself. The module reads
 * and deletes these rows. Never write a password there.
 *
 * The module's windows need a Qt GUI application object. When the host has created one
 * (QApplication), the module uses it; when the host has created no Qt application object at
 * all, the module creates one on its first call and deletes it again in LibExit. A host with
 * an application object of another kind (QCoreApplication, QGuiApplication) cannot show the
 * module's windows: DBSync and Ex_F_ConsultaEtiqueta then refuse, making nothing, with
 * Vorna_LastError() "The host's application object cannot show windows: ...".
 *
 * On 32-bit x86 the exports pass their first three arguments in registers (EAX, EDX, ECX:
 * GCC's regparm(3)); elsewhere they use the platform's C calling convention.
 */
#ifndef VORNA_LABEL_H
#define VORNA_LABEL_H

#include <stdint.h>

#if defined(__i386__)
#define VORNA_LABEL_CALL __attribute__((regparm(3)))
#else
#define VORNA_LABEL_CALL
#endif

#if defined(VORNA_LABEL_BUILDING)
#define VORNA_LABEL_API __attribute__((visibility("default")))
#else
#define VORNA_LABEL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Hands the host's open connection to the module: the module detaches from any previous
 * handle, attaches to this one, reads and deletes the host's "*BDE*" session rows, makes them
 * its connection parameters and selects the interface language from LANGUAGE.
 * reserved1 and reserved3 are not read; pass 0.
 * On failure the module stays attached to the new handle with its previous parameters and
 * language when the session rows could not be read or deleted.
 */
VORNA_LABEL_API void VORNA_LABEL_CALL DBSync(int32_t reserved1, void* handle, int32_t reserved3);

/*
 * Opens the label query screen. reserved1 is never read (pass 0). modal non-zero: the
 * module first compares the database server's clock with this computer's and, when they are
 * more than three hours apart, refuses with a warning box; otherwise it shows the screen and
 * waits until the operator closes it, then frees it. modal zero: shows the screen and returns
 * at once; the screen frees itself when the operator closes it, and LibExit closes any still
 * open. May be called before DBSync: the module then opens a connection of its own from its
 * settings. On failure (the server clock could not be read) Vorna_LastError() says why.
 */
VORNA_LABEL_API void VORNA_LABEL_CALL Ex_F_ConsultaEtiqueta(int32_t reserved1, uint8_t modal);

/*
 * Frees the module's long-lived objects (the module's windows and its data module, which
 * releases the host's handle without closing it) and finalises the grid suite. Call it last,
 * right before dlclose: while it has not run, dlclose leaves the library loaded and the
 * library reports "Need call dxFinalize before free library!" when the process ends.
 */
VORNA_LABEL_API void VORNA_LABEL_CALL LibExit(void);

/*
 * The failure of the module's last call, UTF-8, or empty text when it succeeded. Valid until
 * the next call into the module. Never NULL.
 */
VORNA_LABEL_API const char* VORNA_LABEL_CALL Vorna_LastError(void);

/*
 * Diagnostics: the active interface language (1 Portuguese, 2 Spanish, 3 English), or 0 while
 * the module's data module does not exist (before the first call, after LibExit).
 */
VORNA_LABEL_API int32_t VORNA_LABEL_CALL Vorna_ActiveLanguage(void);

/* Pointer types for hosts that look the exports up with dlsym. */
typedef void(VORNA_LABEL_CALL* Vorna_DBSync_Fn)(int32_t, void*, int32_t);
typedef void(VORNA_LABEL_CALL* Vorna_Ex_F_ConsultaEtiqueta_Fn)(int32_t, uint8_t);
typedef void(VORNA_LABEL_CALL* Vorna_LibExit_Fn)(void);
typedef const char*(VORNA_LABEL_CALL* Vorna_LastError_Fn)(void);
typedef int32_t(VORNA_LABEL_CALL* Vorna_ActiveLanguage_Fn)(void);

#ifdef __cplusplus
}
#endif

#endif /* VORNA_LABEL_H */
