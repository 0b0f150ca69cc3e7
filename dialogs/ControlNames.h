// What a screen reader calls each control: the words of the label that stands
// before it, never the value it shows, and as its description the tooltip.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace dialogs {

// The label's words as a name: no mnemonic sign, no closing colon.
QString nameOfLabel(const QString& labelText);

// Makes the label the control's buddy (its mnemonic reaches the control) and names the control after it.
void nameAfter(QLabel* label, QWidget* control);

// Names every control under root that a label there is the buddy of and that has no name yet.
void nameFromLabels(QWidget* root);

// From now on a list box is spoken by its name with the chosen item as its value (the toolkit's own
// accessibility on Linux gives the chosen item as its name), and a window built on a plain widget as
// a window with its title. Done once, before the window's controls are built: a control asked for
// its interface while it is built keeps that one.
void speakControlsByName();

}  // namespace dialogs
