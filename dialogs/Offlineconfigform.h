// The dialog with which a user starts a configuration without a device: a
// series, then a model of it, then a firmware version and the options that
// version allows. The choice goes into the caller's controller and model text.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class DataController;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SeriesPicture;

class TOfflineConfig : public QDialog {
    Q_OBJECT
public:
    // `modelText` receives the model ID and the option suffix; neither pointer is owned.
    TOfflineConfig(QWidget* owner, std::string* modelText, DataController* dataController);

    // The user's actions, callable from tests as from the controls.
    void imgRSeriesClick() { SeriesClick("R"); }
    void imgSSeriesClick() { SeriesClick("S"); }
    void imgTSeriesClick() { SeriesClick("T"); }
    void cbChooseModelChange();
    void cbChooseSoftwareChange();
    void btnConfirmOfflineConfigClick();
    void btnCancelOfflineConfigClick();

    std::string selectedSeries;
    std::string imageFolder;
    std::vector<std::string> modelNames;
    std::vector<std::string> versions;
    DataController* dataController;
    std::string* modelText;
    bool confirmed = false;
    bool chosenEG = false;
    bool chosenEL = false;
    bool chosenTA = false;
    bool chosenTP = false;
    bool chosenZL = false;
    bool chosenZP = false;
    bool chosenZU = false;

    QLabel* lblSelectSeries;
    SeriesPicture* imgRSeries;
    SeriesPicture* imgSSeries;
    SeriesPicture* imgTSeries;
    QLabel* lblRSeries;
    QLabel* lblSSeries;
    QLabel* lblTSeries;
    QLabel* lblChooseModel;
    QComboBox* cbChooseModel;
    QLabel* lblChooseSoftware;
    QComboBox* cbChooseSoftware;
    QCheckBox* cbOptionEG;
    QCheckBox* cbOptionEL;
    QCheckBox* cbOptionTA;
    QCheckBox* cbOptionTP;
    QCheckBox* cbOptionZL;
    QCheckBox* cbOptionZU;
    QCheckBox* cbOptionZP;
    QPushButton* btnConfirmOfflineConfig;
    QPushButton* btnCancelOfflineConfig;

private:
    void BuildControls();
    void ConnectControls();
    void SeriesClick(const std::string& letter);
    void FillModelList();
    bool BelongsToSelectedSeries(const std::string& entry) const;
    void ChooseModel();
    void EnableOptions();
    void DisableOptions();
    // The pair rules: EG/EL and TA/TP exclude each other; every box keeps its chosen flag.
    void OptionToggled(QCheckBox* box, bool checked);
    // A box the chosen version does not offer carries no choice (the two
    // choices the dialog forces for particular models excepted).
    void UncheckOptionsTheVersionLacks();
    bool IsForced(const QCheckBox* box) const;
    void ShowSeriesPictures();
    void SelectEntry(QComboBox* list, int index);
};
