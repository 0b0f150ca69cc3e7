/*
 * Runs a dialog where the user picks a series, a model, a firmware version and options for a
 * device to be configured without a connection. Picking a series fills the model list from the
 * controller's model names. Picking a model takes the ID from the entry, writes it to *modelText
 * and to the controller's device, and fills the versions. Each model or version choice reloads the
 * model header and enables only the options the device has. EG/EL and TA/TP act as pairs: checking
 * one unchecks the other. Confirm appends the chosen options as a suffix to *modelText and to the
 * device's type designation, then accepts.
 */
#include "dialogs/Offlineconfigform.h"

#include "dialogs/HelpSections.h"
#include "dialogs/HelpWindow.h"
#include "controller/Datacontrollerclass.h"
#include "dialogs/SeriesPicture.h"
#include "platform/ProgramDirectory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <array>

namespace {

// Strings pass to and from the controller in the local 8-bit encoding.
QString qt(const std::string& text) { return QString::fromLocal8Bit(text); }
std::string std8(const QString& text) { return text.toLocal8Bit().toStdString(); }

// The label is sized to its text before it is placed, so only its position is fixed.
QLabel* makeLabel(QWidget* parent, const char* name, const char* text, int pixelSize, int left, int top)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    label->adjustSize();
    label->move(left, top);
    return label;
}

// The pictures stand in one row of 105-pixel squares at y 56; only left differs from one series to
// the next.
SeriesPicture* makePicture(QWidget* parent, const char* name, const char* hint, int left)
{
    auto* picture = new SeriesPicture(parent);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setToolTip(QString::fromLatin1(hint));
    picture->setAccessibleName(QString::fromLatin1(hint) + " series");
    picture->setAlignment(Qt::AlignCenter);
    picture->setGeometry(left, 56, 105, 105);
    picture->setCursor(Qt::PointingHandCursor);
    return picture;
}

// Lists start disabled and are enabled as the earlier steps are made.
QComboBox* makeList(QWidget* parent, const char* name, int top)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    QFont font = list->font();
    font.setPixelSize(13);
    list->setFont(font);
    list->setGeometry(24, top, 175, 21);
    list->setEnabled(false);
    return list;
}

// The object name follows the code, so "EG" gives "cbOptionEG"; boxes stay disabled until a
// model's header says which options the device has.
QCheckBox* makeOption(QWidget* parent, const char* code, int left, int top)
{
    auto* box = new QCheckBox(QString::fromLatin1(code), parent);
    box->setObjectName(QStringLiteral("cbOption") + QString::fromLatin1(code));
    box->adjustSize();
    box->move(left, top);
    box->setEnabled(false);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const char* text, int left)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 361, 105, 33);
    return button;
}

}  // namespace

// Probes each series by filling the model list for it, and hides the picture and letter of any
// series without models, then clears the choice again. For example, if only S has models, R and T
// are hidden and S is chosen at once. If S then has only one model, that model and the last entry
// of its version list are selected too.
TOfflineConfig::TOfflineConfig(QWidget* owner, std::string* modelText, DataController* dataController)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      dataController(dataController),
      modelText(modelText)
{
    BuildControls();
    ConnectControls();

    // Pictures are looked up under img/units/ in the program's folder; imageFolder must be set
    // before ShowSeriesPictures runs.
    imageFolder = platform::programDirectory() + "/img/units/";
    ShowSeriesPictures();
    // The names must be loaded before the probe below, which filters them through FillModelList.
    modelNames = dataController->ListModelNames();

    const std::array<std::pair<const char*, std::pair<SeriesPicture*, QLabel*>>, 3> series = {
        {{"R", {imgRSeries, lblRSeries}}, {"S", {imgSSeries, lblSSeries}}, {"T", {imgTSeries, lblTSeries}}}};
    std::vector<std::string> visible;
    for (const auto& [letter, controls] : series) {
        // Setting selectedSeries directly, rather than through SeriesClick, fills the list without
        // touching the pictures, the versions or Confirm.
        selectedSeries = letter;
        cbChooseModel->clear();
        FillModelList();
        if (cbChooseModel->count() == 0) {
            controls.first->hide();
            controls.second->hide();
        } else {
            visible.push_back(letter);
        }
    }
    // Cleared so that the later SeriesClick does not see the series as already chosen and return
    // early.
    selectedSeries.clear();
    cbChooseModel->clear();
    cbChooseModel->setEnabled(false);

    // With none, two or three series shown, the user makes every choice.
    if (visible.size() != 1) return;
    const std::string only = visible.front();
    lblChooseSoftware->setText(QStringLiteral("3. Choose version:"));
    lblChooseSoftware->adjustSize();
    // The one series left takes the middle place.
    if (only == "R") {
        // Only x changes, so the lone series takes the place of S in the row.
        imgRSeries->move(imgSSeries->x(), imgRSeries->y());
        lblRSeries->move(lblSSeries->x(), lblRSeries->y());
    } else if (only == "T") {
        imgTSeries->move(imgSSeries->x(), imgTSeries->y());
        lblTSeries->move(lblSSeries->x(), lblTSeries->y());
    }
    SeriesClick(only);
    // SelectEntry sets the index without emitting activated, so the handlers are called here by
    // hand.
    if (cbChooseModel->count() == 1) {
        SelectEntry(cbChooseModel, 0);
        cbChooseModelChange();
        SelectEntry(cbChooseSoftware, cbChooseSoftware->count() - 1);
        cbChooseSoftwareChange();
    }
}

void TOfflineConfig::BuildControls()
{
    setObjectName(QStringLiteral("OfflineConfig"));
    setWindowTitle(QStringLiteral("Select device - Offline configuration"));
    dialogs::helpOnF1(this, dialogs::help::kOfflineConfiguration);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);
    // The fixed size matches the absolute geometry given to every control below.
    setFixedSize(409, 402);

    lblSelectSeries = makeLabel(this, "lblSelectSeries", "1. Select series:", 16, 24, 24);
    imgRSeries = makePicture(this, "imgRSeries", "R", 24);
    imgSSeries = makePicture(this, "imgSSeries", "S", 152);
    imgTSeries = makePicture(this, "imgTSeries", "T", 280);
    lblRSeries = makeLabel(this, "lblRSeries", "R", 19, 72, 160);
    lblSSeries = makeLabel(this, "lblSSeries", "S", 19, 200, 160);
    lblTSeries = makeLabel(this, "lblTSeries", "T", 19, 328, 160);
    lblChooseModel = makeLabel(this, "lblChooseModel", "2. Choose model:", 16, 24, 189);
    cbChooseModel = makeList(this, "cbChooseModel", 214);
    lblChooseSoftware = makeLabel(this, "lblChooseSoftware", "3. Choose version and options:", 16, 24, 242);
    cbChooseSoftware = makeList(this, "cbChooseSoftware", 267);
    cbOptionEG = makeOption(this, "EG", 232, 267);
    cbOptionEL = makeOption(this, "EL", 304, 267);
    cbOptionTA = makeOption(this, "TA", 232, 290);
    cbOptionTP = makeOption(this, "TP", 304, 290);
    cbOptionZL = makeOption(this, "ZL", 232, 313);
    cbOptionZU = makeOption(this, "ZU", 304, 313);
    cbOptionZP = makeOption(this, "ZP", 232, 336);
    // The printer option follows the model; the user never sets it.
    cbOptionZP->setVisible(false);
    btnConfirmOfflineConfig = makeButton(this, "btnConfirmOfflineConfig", "Confirm", 169);
    btnConfirmOfflineConfig->setEnabled(false);
    btnCancelOfflineConfig = makeButton(this, "btnCancelOfflineConfig", "Cancel", 280);

    // Captions are left out of the focus chain.
    for (QWidget* passive : std::initializer_list<QWidget*>{lblSelectSeries, lblRSeries, lblSSeries, lblTSeries,
                                                           lblChooseModel, lblChooseSoftware})
        passive->setFocusPolicy(Qt::NoFocus);
    // The captions name their lists, for screen readers and as Alt shortcuts' targets.
    lblChooseModel->setBuddy(cbChooseModel);
    lblChooseSoftware->setBuddy(cbChooseSoftware);
    cbChooseModel->setAccessibleName(QStringLiteral("Model"));
    cbChooseSoftware->setAccessibleName(QStringLiteral("Version"));
    // The keys walk the choice in the order it is made: series, model, version, options, then the buttons.
    const std::initializer_list<QWidget*> tabOrder = {imgRSeries, imgSSeries, imgTSeries, cbChooseModel,
                                                      cbChooseSoftware, cbOptionEG, cbOptionEL, cbOptionTA,
                                                      cbOptionTP, cbOptionZL, cbOptionZU, cbOptionZP,
                                                      btnConfirmOfflineConfig, btnCancelOfflineConfig};
    // Each step links the previous widget to the next, building the chain in list order.
    QWidget* previous = nullptr;
    for (QWidget* widget : tabOrder) {
        if (previous != nullptr) setTabOrder(previous, widget);
        previous = widget;
    }
}

void TOfflineConfig::ConnectControls()
{
    connect(imgRSeries, &SeriesPicture::clicked, this, &TOfflineConfig::imgRSeriesClick);
    connect(imgSSeries, &SeriesPicture::clicked, this, &TOfflineConfig::imgSSeriesClick);
    connect(imgTSeries, &SeriesPicture::clicked, this, &TOfflineConfig::imgTSeriesClick);
    // Only the user's choices run the handlers; the dialog's own selections call them itself.
    connect(cbChooseModel, &QComboBox::activated, this, &TOfflineConfig::cbChooseModelChange);
    connect(cbChooseSoftware, &QComboBox::activated, this, &TOfflineConfig::cbChooseSoftwareChange);
    for (QCheckBox* box : {cbOptionEG, cbOptionEL, cbOptionTA, cbOptionTP, cbOptionZL, cbOptionZU, cbOptionZP}) {
        // toggled fires for changes by the user and by the code alike, so the pair rule also runs
        // when the dialog checks a box itself. clicked fires only for the user, and then clears
        // any checked box the version lacks.
        connect(box, &QCheckBox::toggled, this, [this, box](bool checked) { OptionToggled(box, checked); });
        connect(box, &QCheckBox::clicked, this, &TOfflineConfig::UncheckOptionsTheVersionLacks);
    }
    connect(btnConfirmOfflineConfig, &QPushButton::clicked, this, &TOfflineConfig::btnConfirmOfflineConfigClick);
    connect(btnCancelOfflineConfig, &QPushButton::clicked, this, &TOfflineConfig::btnCancelOfflineConfigClick);
}

void TOfflineConfig::ShowSeriesPictures()
{
    const std::array<std::pair<SeriesPicture*, const char*>, 3> pictures = {
        {{imgRSeries, "R"}, {imgSSeries, "S"}, {imgTSeries, "T"}}};
    for (const auto& [picture, letter] : pictures) {
        // Before a series is chosen every series shows in its colours.
        const bool chosen = selectedSeries.empty() || selectedSeries == letter;
        // The file name is the lower-case series letter plus a suffix: with S chosen, S shows
        // "s-series-selected.jpg" and R shows "r-series-offline.jpg".
        const std::string file = std::string(1, static_cast<char>(letter[0] - 'A' + 'a')) +
                                 (chosen ? "-series-selected.jpg" : "-series-offline.jpg");
        // A missing picture leaves its place empty; the letter below still names the series.
        picture->setPixmap(QPixmap(qt(imageFolder + file)));
    }
}

void TOfflineConfig::SeriesClick(const std::string& letter)
{
    // Choosing the series already chosen does nothing. Otherwise the model list is refilled, the
    // version list and Confirm are reset, and the options are disabled, since the old model no
    // longer applies.
    if (selectedSeries == letter) return;
    selectedSeries = letter;
    cbChooseModel->clear();
    FillModelList();
    cbChooseSoftware->clear();
    cbChooseSoftware->setEnabled(false);
    btnConfirmOfflineConfig->setEnabled(false);
    ShowSeriesPictures();
    DisableOptions();
}

// An empty series accepts every name. A few names are placed by hand: R5800 under S, and QLM4620
// and any name containing S9000 under T. Every other name belongs when it begins with the series
// letter, so "S482-P" belongs to S.
bool TOfflineConfig::BelongsToSelectedSeries(const std::string& entry) const
{
    if (selectedSeries.empty()) return true;
    if (entry == "R5800") return selectedSeries == "S";
    if (entry == "QLM4620" || entry.find("S9000") != std::string::npos) return selectedSeries == "T";
    return entry.compare(0, selectedSeries.size(), selectedSeries) == 0;
}

void TOfflineConfig::FillModelList()
{
    cbChooseModel->setEnabled(true);
    cbChooseModel->clear();
    // The names come highest first; the list shows them lowest first.
    for (auto entry = modelNames.rbegin(); entry != modelNames.rend(); ++entry)
        if (BelongsToSelectedSeries(*entry)) cbChooseModel->addItem(qt(*entry));
    // No model is selected after filling, so the user must pick one, which emits activated.
    cbChooseModel->setCurrentIndex(-1);
}

void TOfflineConfig::SelectEntry(QComboBox* list, int index) { list->setCurrentIndex(index); }

void TOfflineConfig::cbChooseModelChange()
{
    ChooseModel();
    EnableOptions();
}

void TOfflineConfig::ChooseModel()
{
    // "RALIZ40 (R460-P)" gives the ID "R460-P". An entry without "(" is its own ID, and a missing
    // ")" takes everything after "(".
    const std::string entry = std8(cbChooseModel->currentText());
    std::string id = entry;
    // "RALIZ40 (R460-P)": the model's own ID is in the parentheses.
    const auto open = entry.find('(');
    if (open != std::string::npos) {
        const auto close = entry.find(')', open + 1);
        id = entry.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    }
    *modelText = id;
    // The model key found by ID lists the versions and becomes the device's type designation.
    const std::string key = dataController->FindModelKeyById(id);
    versions = dataController->ListFirmwareVersions(key);
    cbChooseSoftware->setEnabled(true);
    cbChooseSoftware->clear();
    for (const auto& version : versions) cbChooseSoftware->addItem(qt(version));
    // The first version is selected, and the device gets its model, key and that version before
    // EnableOptions reads the header.
    SelectEntry(cbChooseSoftware, 0);
    dataController->device.setModel(id);
    dataController->device.setTypeDesignation(key);
    dataController->device.setVersionText(std8(cbChooseSoftware->currentText()));
}

void TOfflineConfig::cbChooseSoftwareChange()
{
    dataController->device.setVersionText(std8(cbChooseSoftware->currentText()));
    EnableOptions();
}

void TOfflineConfig::EnableOptions()
{
    // Reloaded first so that the flags read below belong to the current model and version.
    dataController->LoadModelHeader();
    const Device& device = dataController->device;
    cbOptionEG->setEnabled(device.optionEG);
    cbOptionEL->setEnabled(device.optionEL);
    cbOptionTA->setEnabled(device.optionTA);
    cbOptionTP->setEnabled(device.optionTP);
    cbOptionZL->setEnabled(device.optionZL);
    cbOptionZU->setEnabled(device.optionZU);
    cbOptionZP->setEnabled(device.optionZP);
    // Boxes just disabled that are still checked are cleared here.
    UncheckOptionsTheVersionLacks();
    // Two models have options forced on: S482-P checks EG and TA, and T263-P checks ZP. Through
    // toggled, the pair rule then unchecks EL and TP. IsForced keeps these boxes from being
    // cleared.
    if (device.model == "S482-P") {
        cbOptionEG->setChecked(true);
        cbOptionTA->setChecked(true);
    }
    if (device.model == "T263-P") cbOptionZP->setChecked(true);
    // Confirm opens as soon as a model has been chosen.
    btnConfirmOfflineConfig->setEnabled(true);
}

void TOfflineConfig::DisableOptions()
{
    for (QCheckBox* box : {cbOptionEG, cbOptionEL, cbOptionTA, cbOptionTP, cbOptionZL, cbOptionZU, cbOptionZP})
        box->setEnabled(false);
}

bool TOfflineConfig::IsForced(const QCheckBox* box) const
{
    const std::string& model = dataController->device.model;
    // Must agree with the boxes that EnableOptions forces on.
    return (model == "S482-P" && (box == cbOptionEG || box == cbOptionTA)) || (model == "T263-P" && box == cbOptionZP);
}

void TOfflineConfig::UncheckOptionsTheVersionLacks()
{
    for (QCheckBox* box : {cbOptionEG, cbOptionEL, cbOptionTA, cbOptionTP, cbOptionZL, cbOptionZU, cbOptionZP}) {
        // Only boxes that are disabled, checked and not forced are cleared, so EL checked under
        // one version stays checked if the next version has it too.
        if (box->isEnabled() || !box->isChecked() || IsForced(box)) continue;
        // Silently: the pair rule would check the other box of the pair, which may be lacking too.
        const QSignalBlocker quiet(box);
        box->setChecked(false);
        // The chosen flags are set by hand because toggled is blocked here.
        if (box == cbOptionEG) chosenEG = false;
        if (box == cbOptionEL) chosenEL = false;
        if (box == cbOptionTA) chosenTA = false;
        if (box == cbOptionTP) chosenTP = false;
        if (box == cbOptionZL) chosenZL = false;
        if (box == cbOptionZU) chosenZU = false;
        if (box == cbOptionZP) chosenZP = false;
    }
}

void TOfflineConfig::OptionToggled(QCheckBox* box, bool checked)
{
    // Checking one box of a pair unchecks the other, and unchecking one checks the other. The
    // partner's own toggled runs this again, but it only sets the first box to the state it
    // already has, so the exchange stops after one round. ZL, ZU and ZP have no partner.
    QCheckBox* partner = box == cbOptionEG   ? cbOptionEL
                         : box == cbOptionEL ? cbOptionEG
                         : box == cbOptionTA ? cbOptionTP
                         : box == cbOptionTP ? cbOptionTA
                                             : nullptr;
    bool& chosen = box == cbOptionEG   ? chosenEG
                   : box == cbOptionEL ? chosenEL
                   : box == cbOptionTA ? chosenTA
                   : box == cbOptionTP ? chosenTP
                   : box == cbOptionZL ? chosenZL
                   : box == cbOptionZU ? chosenZU
                                       : chosenZP;
    if (checked) {
        if (partner != nullptr) partner->setChecked(false);
        chosen = true;
    } else {
        chosen = false;
        if (partner != nullptr) partner->setChecked(true);
    }
}

void TOfflineConfig::btnConfirmOfflineConfigClick()
{
    std::string suffix;
    // The suffix follows a fixed order, EG, EL, TA, TP, ZL, ZP, ZU, not the order of the boxes,
    // and it is built from the chosen flags rather than the boxes' state; EG and ZP give "-EG-ZP".
    if (chosenEG) suffix += "-EG";
    if (chosenEL) suffix += "-EL";
    if (chosenTA) suffix += "-TA";
    if (chosenTP) suffix += "-TP";
    if (chosenZL) suffix += "-ZL";
    if (chosenZP) suffix += "-ZP";
    if (chosenZU) suffix += "-ZU";
    *modelText += suffix;
    Device& device = dataController->device;
    device.setTypeDesignation(device.getTypeDesignation() + suffix);
    device.setOptions(suffix);
    // Only this path sets confirmed; Cancel leaves it untouched.
    confirmed = true;
    accept();
}

void TOfflineConfig::btnCancelOfflineConfigClick() { reject(); }
