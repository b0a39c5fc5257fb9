/*
 * Creates label query screens and keeps guarded pointers to them, so that they can be listed and
 * closed together. A non-modal screen is released to delete itself on closing; a modal one stays
 * owned by the call that runs it. Both are registered before either path is taken, and entries
 * whose screen has died turn null until the next creation or closeAllScreens sweeps them out.
 */
#include "label/entry_point.h"

#include "label/U_ConsultaEtiqueta.h"
#include "platform/app/clock.h"
#include "platform/app/prompt.h"
#include "session/U_VORNA.h"

namespace vorna::label {

QPointer<TF_ConsultaEtiqueta> F_ConsultaEtiqueta;

namespace {

// Three hours, the largest difference between the clocks a modal screen accepts.
constexpr qint64 kMaxClockDifferenceMs = 3LL * 60 * 60 * 1000;

QList<QPointer<TF_ConsultaEtiqueta>>& screens()
{
    static QList<QPointer<TF_ConsultaEtiqueta>> list;
    return list;
}

} // namespace

QList<TF_ConsultaEtiqueta*> openScreens()
{
    QList<TF_ConsultaEtiqueta*> live;
    for (const auto& screen : std::as_const(screens()))
        if (screen)
            live << screen.data();
    return live;
}

TF_ConsultaEtiqueta* consultaEtiqueta(bool modal)
{
    screens().removeAll(nullptr);
    FormPtr<TF_ConsultaEtiqueta> screen(TF_Global_Form5::Create<TF_ConsultaEtiqueta>());
    screens() << screen.get();
    F_ConsultaEtiqueta = screen.get();

    // Read on the non-modal path too, so a failure here stops either kind of screen while the
    // smart pointer still owns it.
    const QDateTime server = vorna::session::DataHoraServidor();
    const QDateTime local = vorna::app::workstationNow();

    if (!modal) {
        TF_ConsultaEtiqueta* shown = screen.release();
        // Freed, with its destruction step, when the operator closes it.
        shown->setAttribute(Qt::WA_DeleteOnClose);
        shown->show();
        return shown;
    }
    // Whole milliseconds: exactly three hours apart still passes.
    const qint64 difference = server.msecsTo(local);
    // Both signs are tested because either clock may be ahead: 10,800,000 ms passes, 10,800,001 ms
    // either way is refused.
    if (difference > kMaxClockDifferenceMs || difference < -kMaxClockDifferenceMs) {
        vorna::app::warning(
            nullptr, TF_ConsultaEtiqueta::tr("Aviso"),
            TF_ConsultaEtiqueta::tr("Data/hora do servidor é muito diferente do computador local."));
        return nullptr;
    }
    screen->execModal();
    return nullptr;
}

void closeAllScreens()
{
    const QList<TF_ConsultaEtiqueta*> live = openScreens();
    for (TF_ConsultaEtiqueta* screen : live) {
        // Freeing this one here would destroy it underneath its own running exec().
        if (screen->inModalWait()) {
            screen->close();
            continue;
        }
        // Delete-on-close is switched off first, so that close() does not schedule a second
        // deletion of the screen freed just below.
        screen->setAttribute(Qt::WA_DeleteOnClose, false);
        screen->close();
        TF_Global_Form5::Free(screen);
    }
    screens().removeAll(nullptr);
}

} // namespace vorna::label
