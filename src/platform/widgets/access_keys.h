#pragma once

class QAbstractButton;

namespace vorna::widgets {

// Makes the button's access key (Alt with the underlined letter of its caption) click it at
// once, as the operators' keyboards expect, instead of Qt's animated press that clicks a tenth
// of a second later. Hidden or disabled buttons still ignore the key.
void clickOnAccessKey(QAbstractButton* button);

} // namespace vorna::widgets
