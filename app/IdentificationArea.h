// The identification area at the top of the main window: the unit picture,
// the company logo and the labels that name the model and the device and show
// its condition. It builds the window's controls of that area (they keep the
// window's names, PanelIdentificationArea, imgUnitID, lblModelNo ...) and is
// the one place that writes them.
#pragma once

#include <string>

class QWidget;
class TEConfigForm;

namespace app {

struct IdentificationText;

class IdentificationArea {
public:
    // Builds the area in `parent` into the window's control fields.
    IdentificationArea(TEConfigForm& window, QWidget* parent);

    void show(const IdentificationText& view);
    // The unit's status as a page found it, its explanation as tooltip and spoken description.
    void noteUnitStatus(const std::string& status, const std::string& explanation);
    // A picture of the program's folder, scaled down to fit; a missing picture leaves the one shown.
    void setUnitPicture(const std::string& relative);
    void setCompanyLogo(const std::string& relative);

private:
    void build(QWidget* parent);

    TEConfigForm& window_;
};

}  // namespace app
