#pragma once

#include <QList>
#include <QPointer>

class TF_ConsultaEtiqueta;

namespace vorna::label {

// The most recent label query screen the entry point made; null once it has been freed.
extern QPointer<TF_ConsultaEtiqueta> F_ConsultaEtiqueta;

// Opens the label query screen. Modal: after checking that the database server's clock and
// this workstation's are at most three hours apart (otherwise a warning, and the screen is
// never shown), waits until the operator closes it, frees it and returns nullptr. Not modal:
// shows it and returns it at once; it frees itself when the operator closes it.
// A failure reading the server clock propagates, the screen made for the call freed.
TF_ConsultaEtiqueta* consultaEtiqueta(bool modal);

// Closes and frees every label query screen still open (a screen inside a modal wait is only
// closed; its caller frees it). Run when the module is released.
void closeAllScreens();

// Label query screens alive now, most recent last.
QList<TF_ConsultaEtiqueta*> openScreens();

} // namespace vorna::label
