#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QString>
#include <QWidget>

#include "curve/core/responsemath.h"
#include "device/link.h"
#include "editing/history.h"
#include "model/filterfields.h"
#include "model/parameterimage.h"
#include "model/selection.h"
#include "model/values.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QPushButton;
class DragPushButton;

namespace korv {

class MainForm;
class MessageSeam;
class FileDialogSeam;
class Transport;
class DeviceWatch;
struct Payload;

// The main window: a host for the form, the curve and the handlers. Each
// concern lives in its own source file (equaliser, crossover, strip, delay,
// roles, link copies, read-back, markers, menus, link view).
class Veltrano : public QWidget, private LinkView, private HistoryHost {
    Q_OBJECT
public:
    Veltrano(Transport &transport, MessageSeam &messages, QWidget *parent = nullptr);
    ~Veltrano() override;

    MainForm &form() { return *ui; }
    ParameterImage &image() { return image_; }
    DeviceLink &link() { return link_; }
    ResponseCurves &curves() { return curves_; }
    Selection &selection() { return selection_; }
    SceneTable &scenes() { return scenes_; }
    void setDeviceWatch(DeviceWatch *watch) { link_.setDeviceWatch(watch); }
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
    bool linkTimerRunning() const { return linkTimerId_ != 0; }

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

    // Left/right link copies to partner channels.
    void LinkCopyEqBand(int a, int band);
    void LinkCopyHighPass(int a);
    void LinkCopyLowPass(int a);

    // A completed read-back: correct what the window cannot show, then refresh everything.
    void Update_All_State();

    // Run-time state read by several concerns (and by tests).
    std::array<std::array<uint16_t, kBands>, kChannels> BandGainMemory{};
    bool EqEditMode = true;
    bool HighPassDragging = false;
    bool LowPassDragging = false;
    bool MasterMute = false;
    std::array<bool, kChannels> SyncOn{};
    bool DelayFieldActive = false;
    bool WindowReady = false;
    DelayUnit delayUnit = DelayUnit::Centimetres;  // DelayUnit, centimetres at every start
    bool ResetPending = false;
    std::array<std::array<bool, kChannels>, kChannels> LinkMatrix{};
    std::array<uint8_t, kChannels> LinkMode{};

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
    QAction *aboutEntry = nullptr, *resetEntry = nullptr, *upgradeEntry = nullptr;
    QAction *chineseEntry = nullptr, *englishEntry = nullptr, *passwordEntry = nullptr;
    QMenu *sceneMenu = nullptr;
    std::array<QAction *, 5> sceneEntry{};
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
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // LinkView
    void showConnectLabel(bool connected) override;
    void showTickBar(int value) override;
    void hideTickBar() override;
    void applyImage() override { Update_All_State(); }
    void showInputSource() override;

    // HistoryHost
    const ParameterImage &currentImage() const override { return image_; }
    int currentChannel() const override { return selection_.currentChannel; }
    void restoreImage(const ParameterImage &image, int channel) override;
    void buildHistory();
    void showHistoryState();
    void refreshFromImage(uint8_t channel);

    // Event filter parts, one per concern; each returns true to consume the event.
    bool markerEvent(QObject *watched, QEvent *event);
    bool indicatorEvent(QObject *watched, QEvent *event);

    void buildMenus();
    void buildRoleMenus();
    void buildFilterMenus();
    void createMarkers();
    void connectWidgets();

    // Common steps shared by the equaliser, dragging and stepping handlers.
    void refreshEqCurve(int ch);
    void placeBandMarkerHeight(int band);
    void placeBandMarkerX(int band);
    void placeBandMarker(int band);
    void sendEqBand(int ch, int band);
    void showBandIndicator(int band);
    void showBand(int band);
    void gainSteps(int c, int band);

    // Crossover helpers: one implementation for both filters.
    void filterTypeChosen(Filter f, int entry);
    void filterSlopeChosen(Filter f, int entry);
    void filterFrequencyEntered(Filter f);
    void filterTail(Filter f);
    void linkCopyAndRedrawFilter(Filter f, int c);
    void linkCopyFilter(Filter f, int a);
    void refreshFilterCurve(Filter f, int ch);
    void showFilterPanel(Filter f);
    void sendFilter(Filter f, int ch);
    void crossoverMarkerMoved(Filter f);

    // Strip helpers.
    void CH_Switch(uint8_t c);
    bool CheckVolumeSync(int c, int delta) const;
    void ApplyVolumeSync(int c, int delta);
    void ToggleMuteSync(int c);
    void TogglePhaseSync(int c);
    void ShowPhaseState(int c, int state);
    void ShowMuteState(int c, int state);
    void ShowSyncState(int c, bool on);
    bool CheckDelaySync(int c, int delta) const;
    void ApplyDelaySync(int c, int delta);
    void showInputButtons();
    void styleInputButtons(QPushButton *selected);
    void send(const Payload &payload);

    // Off/on style sheets, built once and swapped whole.
    using Looks = std::array<QString, 2>;
    void buildStyleTables();
    std::array<Looks, kChannels> channelLook, phaseLook, muteLook, syncLook;
    Looks mainMuteLook, linkLook;

    std::unique_ptr<MainForm> ui;
    ParameterImage image_;
    SceneTable scenes_;
    Selection selection_;
    ResponseCurves curves_;
    MessageSeam &messages_;
    std::unique_ptr<FileDialogSeam> qtFiles_;
    FileDialogSeam *files_ = nullptr;
    DeviceLink link_;
    int linkTimerId_ = 0;
    QPoint dragOffset_;
    bool dragFromStrip_ = false;
    std::unique_ptr<EditHistory> history_;
};

}  // namespace korv
