#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QWidget>

#include "analysis/analysiswindow.h"
#include "curve/core/responsemath.h"
#include "device/link.h"
#include "dialogs/filterimportdialog.h"
#include "dialogs/opendialog.h"
#include "model/channellinks.h"
#include "device/transfer.h"
#include "firmware/core/firmwarefile.h"
#include "editing/history.h"
#include "model/filterfields.h"
#include "model/imagediff.h"
#include "model/parameterimage.h"
#include "model/password.h"
#include "model/selection.h"
#include "model/stepping.h"
#include "model/values.h"
#include "scenes/sencemanage.h"
#include "scenes/core/scenefile.h"
#include "session/session.h"

class QAction;
class QActionGroup;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class DragPushButton;
class QLineEdit;
class QSlider;

namespace korv {

class MainForm;
class MessageSeam;
class FileDialogSeam;
class Transport;
class DeviceWatch;
class SourceSet;
class LinkForm;
struct Payload;

// The main window: a host for the form, the curve and the handlers. Each
// concern lives in its own source file (equaliser, crossover, strip, delay,
// roles, routing, link, stepping, read-back, markers, menus, link view, history, filter files).
// The session holds what the processor holds and makes the edits; the window shows them.
class Veltrano : public QWidget, private LinkView, private HistoryHost {
    Q_OBJECT
    // The conversation with the processor; the window shows it and edits through it.
    Session session_;

public:
    Veltrano(Transport &transport, MessageSeam &messages, QWidget *parent = nullptr);
    ~Veltrano() override;

    MainForm &form() { return *ui; }
    // What the processor holds, as the session keeps it; every change goes through the session.
    const ParameterImage &image() const { return image_; }
    DeviceLink &link() { return link_; }
    Session &session() { return session_; }
    ResponseCurves &curves() { return curves_; }
    Selection &selection() { return selection_; }
    SceneTable &scenes() { return scenes_; }
    void setDeviceWatch(DeviceWatch *watch);
    // File dialogs (scene and firmware files); Qt's own unless tests set theirs.
    void setFileDialogs(FileDialogSeam &files) { files_ = &files; }
    FileDialogSeam &fileDialogs() { return *files_; }
    MessageSeam &messages() { return messages_; }
    // Undo/redo and A/B comparison.
    EditHistory &history() { return *history_; }
    // Re-sets the texts of the undo, redo and A/B entries in the current language.
    void retranslateHistory();
    // Tests drive the link tick by hand.
    void setLinkTimerEnabled(bool enabled);
    bool linkTimerRunning() const { return session_.linkTimer().isEnabled(); }
    const LinkTimer &linkTimer() const { return session_.linkTimer(); }

    // Window chrome.
    void on_BT_CLOSE_clicked();
    void on_BT_MIN_clicked();
    void on_BT_CONNECT_clicked() {}

    // Equaliser, one handler per family taking the band index 0..30.
    void on_Slider_EQ_Gain_Bar_valueChanged(int band, int value);
    void on_Edit_EQ_Gain_returnPressed(int band);
    void on_Edit_EQ_Freq_returnPressed(int band);
    void on_Edit_EQ_Q_returnPressed(int band);
    void BandOnOffToggle(int band);
    void on_BT_PEQ_clicked();
    void on_BT_GEQ_clicked();
    void on_BT_EQ_BYPASS_clicked();
    void on_BT_EQ_RESET_clicked();

    // Crossover: type entries 1..3, slope entries 1..9 (9 = off).
    void HPF_Type_Fun(int entry) { filterTypeChosen(Filter::HighPass, entry); }
    void LPF_Type_Fun(int entry) { filterTypeChosen(Filter::LowPass, entry); }
    void HPF_Slope_Fun(int entry) { filterSlopeChosen(Filter::HighPass, entry); }
    void LPF_Slope_Fun(int entry) { filterSlopeChosen(Filter::LowPass, entry); }
    void on_Edit_HPF_Freq_returnPressed() { filterFrequencyEntered(Filter::HighPass); }
    void on_Edit_LPF_Freq_returnPressed() { filterFrequencyEntered(Filter::LowPass); }

    // Markers on the curve.
    void Mark_Point_Update_Change(int Band);
    void HPF_Point_Update_Change() { crossoverMarkerMoved(Filter::HighPass); }
    void LPF_Point_Update_Change() { crossoverMarkerMoved(Filter::LowPass); }

    // Channel selection and strip, one handler per family taking the channel 0..5.
    void BT_CH_Click();
    void BT_CH_Switch(uint8_t Index);
    void on_Slider_CHVol_Bar_valueChanged(int ch, int value);
    void on_Edit_CHVol_returnPressed(int ch);
    void on_Slider_Total_Bar_valueChanged(int value);
    void on_Edit_Total_returnPressed();
    void on_BT_MainMute_clicked();
    void on_BT_Mute_clicked(int ch);
    void on_BT_Phase_clicked(int ch);
    void on_BT_Sync_clicked(int ch);
    void on_checkBox_stateChanged(int ch, int state);

    // Delay.
    QString GetDelayDisplayStr(uint16_t steps) const;
    void ms_Fun();
    void cm_Fun();
    void on_Edit_CHDelay_returnPressed(int ch);

    // Speaker roles: one slot per (channel, role code 0..20).
    void CH_Name_Fun(int ch, int role);
    void on_BT_CH_NAME_pressed(int ch);
    void Update_Channel_Name();
    void Channel_Display();
    void MarkUsedRoles();

    // Scene menu: the scene manager, open at most once.
    void Sence_Sub1_Fun();
    SenceManage *sceneManager() const { return sceneManager_.get(); }

    // Left/right link: the link button and the copy a sync made. The links are the session's.
    void on_BT_LINK_clicked();
    void LinkForm_ChangeUpdate(uint8_t TempCH);
    void LinkForm_BypassUpdate(uint8_t TempCH);
    ChannelLinks &links() { return session_.links(); }
    // The newest link dialog still open, if any.
    LinkForm *linkDialog() const;

    // Input source (0 HI, 1 LOW, 2 OPT) and the routing matrix dialog.
    void on_BT_INPUT_clicked(uint8_t source);
    void on_BT_MATRIX_clicked();
    SourceSet *matrixDialog() const;

    // A completed read-back: correct what the window cannot show, then refresh everything.
    void Update_All_State();
    // Shows every value of the image in every widget and selects the channel, sending nothing.
    void refreshFromImage(uint8_t channel);

    // Options: noise gate (entries 1..7, "关闭" then levels 1..6), About, factory
    // reset, the password dialog.
    void Option_NoiseGate_Sub_Fun(int entry);
    void Option_Sub2_Fun();
    void Option_Sub3_Fun();
    void Option_Sub8_Fun();

    // Interface language: Chinese, English, and the role menus' texts.
    void Option_Sub6_Fun() { switchLanguage(0); }
    void Option_Sub7_Fun() { switchLanguage(1); }
    void Menu_LanguageSet();
    // Scene files: save/load the current settings, save/load all stored scenes.
    void Sence_Sub2_Fun();
    void Sence_Sub3_Fun();
    void Sence_Sub4_Fun();
    void Sence_Sub5_Fun();
    void SingleFileSave();
    bool SingleFileOpen();
    void AllFileSave();
    bool AllFileOpen();

    // The response analysis window, open at most once; it follows every change of the image.
    void Option_Analysis_Fun();
    analysis::AnalysisWindow *analysisWindow() const { return analysisWindow_.get(); }
    // Filter files: the current channel's bands and crossovers from a REW or Equalizer APO
    // file (after a report the user accepts), and to an Equalizer APO file.
    void ImportFilters_Fun();
    void ExportFilters_Fun();
    FilterImportDialog *filterImportDialog() const { return filterImport_.get(); }

    // Firmware upgrade.
    void Option_Sub5_Fun();
    bool UpgradeFileOpen();

    // Bulk transfers wait with DeviceLink::DelayMs; tests pass a quicker wait.
    void setTransferWait(std::function<void(int)> wait) { session_.setTransferWait(std::move(wait)); }

    // Run-time state read by several concerns (and by tests). The sync group and the band
    // memory are the session's.
    bool EqEditMode = true;
    bool HighPassDragging = false;
    bool LowPassDragging = false;
    bool MasterMute = false;
    bool DelayFieldActive = false;
    bool WindowReady = false;
    DelayUnit delayUnit = DelayUnit::Centimetres;  // DelayUnit, centimetres at every start
    bool &ResetPending = session_.ResetPending;
    PasswordBytes PasswordEntry{};  // the last password accepted by the password dialog
    StoredScenes storedScenes;      // StoredScenes, kept between operations
    FirmwareImage firmware;         // FirmwareBuffer with FirmwareSize

    // Menus and markers (built by the constructor).
    struct RoleMenu {
        QMenu *menu = nullptr;
        std::array<QMenu *, 6> groups{};            // FL, FR, SL, SR, CEN, SUB
        std::array<QAction *, kRoleCount> entry{};  // by role code 0..20
    };
    std::array<RoleMenu, kChannels> roleMenus;
    QMenu *optionMenu = nullptr;
    QMenu *noiseGateMenu = nullptr;
    std::array<QAction *, 7> noiseGateEntry{};
    QAction *aboutEntry = nullptr, *resetEntry = nullptr, *upgradeEntry = nullptr, *analysisEntry = nullptr;
    QAction *chineseEntry = nullptr, *englishEntry = nullptr, *passwordEntry = nullptr;
    QMenu *sceneMenu = nullptr;
    std::array<QAction *, 5> sceneEntry{};
    QAction *importFiltersEntry = nullptr, *exportFiltersEntry = nullptr;
    struct FilterMenus {
        QMenu *type = nullptr, *slope = nullptr;
        std::array<QAction *, 3> typeEntry{};
        std::array<QAction *, 9> slopeEntry{};
    };
    FilterMenus highPassMenus, lowPassMenus;
    QAction *undoEntry = nullptr, *redoEntry = nullptr, *compareEntry = nullptr;
    QLabel *compareLabel = nullptr;  // "A" or "B" in the title strip while comparing
    QMenu *unitMenu = nullptr;
    QAction *msEntry = nullptr, *cmEntry = nullptr;
    std::array<DragPushButton *, kBands> bandMarker{};
    DragPushButton *highPassMarker = nullptr;
    DragPushButton *lowPassMarker = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // LinkView
    void showConnectLabel(bool connected) override;
    void showTickBar(int value) override;
    void hideTickBar() override;
    void applyImage() override;
    void sceneNamesRead() override { resumePainting(); }
    void resumePainting();
    // The session announced a change of the image: the widgets it concerns follow, unless
    // the handler that asked for it shows them itself.
    void imageAnnounced(const ImageChanges &changes, ChangeReason reason);
    void showLinkProblem(LinkProblem problem);

    // HistoryHost
    const ParameterImage &currentImage() const override { return image_; }
    int currentChannel() const override { return selection_.currentChannel; }
    void restoreImage(const ParameterImage &image, int channel, ChangeReason reason) override;
    void buildHistory();
    void showHistoryState();
    // After undo, redo or A/B: the widgets of what the commands changed, and `channel` selected.
    void showChanges(const ImageChanges &changed, int channel);
    void showChannelChanges(const ImageChanges &changed, bool otherCurves);
    void showVolumeSlider(QSlider *slider, QLineEdit *field, uint16_t code);
    void showMasterMute();

    // Event filter parts, one per kind of watched widget; each returns true to consume the event.
    bool markerEvent(QObject *watched, QEvent *event);
    bool markerKey(QObject *watched, const QKeyEvent *key);
    bool indicatorEvent(int band, QEvent *event);
    bool fieldEvent(QLineEdit *field, const SteppedField &which, QEvent *event);
    int bandMarkerIndex(const QObject *watched) const;
    int indicatorIndex(const QObject *watched) const;
    std::optional<SteppedField> steppedField(const QObject *watched) const;

    // Wheel and arrow-key stepping of the numeric fields.
    void fieldSelected(QLineEdit *field, const SteppedField &which);
    QString storedText(const SteppedField &which) const;
    void showStoredText(QLineEdit *field, const SteppedField &which);
    void stepField(const SteppedField &which, bool up, StepSpeed speed, bool wheel);
    void stepVolume(QSlider *slider, bool up, StepSpeed speed);
    void stepDelay(int ch, bool up, StepSpeed speed, bool wheel);
    void stepFilterFrequency(Filter f, bool up, StepSpeed speed);
    void stepBand(FieldKind kind, int band, bool up, StepSpeed speed, bool wheel);

    void buildMenus();
    void applyFilterImport(const FilterText &text, int channel, const ImportOptions &options);
    // Runs a bulk transfer with TickBar showing its progress and the controls
    // that would send inert (the close button too when lockClose is set).
    TransferResult runTransfer(bool lockClose, const std::function<TransferResult(BlockTransfer &)> &run);
    // The first step of the file and firmware operations: "please connect" while offline.
    bool requireOnline();
    void buildRoleMenus();
    void buildFilterMenus();
    void createMarkers();
    void connectWidgets();
    void connectOptionMenu();

    // Language: every text of the window in the current language, one part per concern.
    void switchLanguage(int language);
    void relabelWindow();
    void relabelMenus();
    void showFilterButtons(Filter f);
    void passwordEntered(const QString &text);

    // Common steps shared by the equaliser, dragging and stepping handlers.
    void refreshEqCurve(int ch);
    void placeBandMarkerHeight(int band);
    void placeBandMarkerX(int band);
    void placeBandMarker(int band);
    void refreshPartnerCurves(const Session::Channels &partners);
    void gainSteps(int c, int band, const Session::Channels &partners);
    void freqSteps(int c, int band, const Session::Channels &partners);
    void qSteps(int c, const Session::Channels &partners);
    void showBandIndicator(int band);
    void showBand(int band);

    // Crossover helpers: one implementation for both filters.
    void filterTypeChosen(Filter f, int entry);
    void filterSlopeChosen(Filter f, int entry);
    void filterFrequencyEntered(Filter f);
    void showFilterEdit(Filter f, int c, const Session::Channels &partners);
    void refreshFilterCurve(Filter f, int ch);
    void showFilterPanel(Filter f);
    void crossoverMarkerMoved(Filter f);
    void filterFrequencyChanged(Filter f, uint16_t hz);
    // The widgets of one filter's panel, chosen once by filter.
    struct FilterPanel {
        QPushButton *type = nullptr;
        QPushButton *slope = nullptr;
        QLineEdit *freq = nullptr;
        DragPushButton *marker = nullptr;
    };
    const FilterPanel &panel(Filter f) const { return filterPanel_[f == Filter::HighPass ? 0 : 1]; }
    std::array<FilterPanel, 2> filterPanel_{};

    // Strip helpers.
    void CH_Switch(uint8_t c);
    bool showSyncedVolumes(int c);
    void showSyncedDelays(int c);
    void showSyncGroup(int c, const std::function<void(int)> &show);
    void ShowPhaseState(int c, int state);
    void showBypass(int c);
    void ShowMuteState(int c, int state);
    void ShowSyncState(int c, bool on);
    void showInputButtons();
    void styleInputButtons(QPushButton *selected);

    // Off/on style sheets, built once and swapped whole.
    using Looks = std::array<QString, 2>;
    void buildStyleTables();
    std::array<Looks, kChannels> channelLook, phaseLook, muteLook, syncLook;
    Looks mainMuteLook, linkLook;

    std::unique_ptr<MainForm> ui;
    const ParameterImage &image_ = session_.image();
    // The channel an undo, redo, A/B switch or import selects once its change is shown.
    int restoreChannel_ = 0;
    bool restoreShown_ = false;
    SceneTable &scenes_ = session_.scenes();
    Selection selection_;
    ResponseCurves curves_;
    MessageSeam &messages_;
    std::unique_ptr<FileDialogSeam> qtFiles_;
    FileDialogSeam *files_ = nullptr;
    DeviceLink &link_ = session_.link();
    QPoint dragOffset_;
    bool dragFromStrip_ = false;
    std::unique_ptr<EditHistory> history_;
    QPointer<SourceSet> matrixDialog_;
    std::vector<QPointer<LinkForm>> linkDialogs_;
    // Last, so an open dialog goes before what it uses.
    OpenDialog<SenceManage> sceneManager_;
    OpenDialog<analysis::AnalysisWindow> analysisWindow_;
    OpenDialog<FilterImportDialog> filterImport_;
};

}  // namespace korv
