#include "platform/widgets/access_keys.h"

#include <QAbstractButton>
#include <QEvent>
#include <QShortcutEvent>

namespace vorna::widgets {

namespace {

class AccessKeyFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        const auto* shortcut = static_cast<QShortcutEvent*>(event);
        // Two buttons with the same letter keep Qt's behaviour: the key walks between them.
        if (shortcut->isAmbiguous() || shortcut->key() != button->shortcut())
            return false;
        button->click();
        return true;
    }
};

} // namespace

void clickOnAccessKey(QAbstractButton* button)
{
    button->installEventFilter(new AccessKeyFilter(button));
}

} // namespace vorna::widgets
