// The identification area at the top of the main window: the unit picture,
// the company logo and the labels that name the model and the device and show
// its condition, with the two-field status line below it. It builds the
// window's controls of both (they keep the window's names,
// PanelIdentificationArea, imgUnitID, lblModelNo, StatusBar1 ...) and is the
// one place that writes them.
#pragma once

#include <string>

class QLabel;

class QWidget;
class TEConfigForm;

namespace app {

struct IdentificationText;

class IdentificationArea {
public:
    // Builds the area and the status line in `parent` into the window's control fields.
    IdentificationArea(TEConfigForm& window, QWidget* parent);

    void show(const IdentificationText& view);
    // The unit's status as a page found it, its explanation as tooltip and spoken description.
    void noteUnitStatus(const std::string& status, const std::string& explanation);
    // A picture of the program's folder, scaled down to fit; a missing picture leaves the one shown.
    void setUnitPicture(const std::string& relative);
    void setCompanyLogo(const std::string& relative);
    // The two fields of the status line (1 and 2). The panel holding it stays hidden; its texts are kept
    // up to date all the same.
    std::string statusText(int field) const;
    void setStatusText(int field, const std::string& text);

private:
    void build(QWidget* parent);
    void buildStatusLine(QWidget* parent);

    QLabel* statusField(int field) const;

    TEConfigForm& window_;
};

}  // namespace app
