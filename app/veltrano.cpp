/*
 * Implements the main window's construction and teardown and its small window-level handlers:
 * frameless dragging by the top strip, minimise and close, the connection label, the transfer tick
 * bar, link problem notices and the input-source buttons. The constructor connects the session's
 * signals and builds the menus, markers and filter menus. It then puts every widget into its
 * starting state from the session's default image, selects channel 0 and builds the history last.
 */
#include "app/veltrano.h"

#include <QApplication>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "curve/dragpushbutton.h"
#include "device/devicewatch.h"
#include "dialogs/linkform.h"
#include "dialogs/messagebox.h"
#include "dialogs/sourceset.h"
#include "forms/mainform.h"
#include "forms/mouseposition.h"
#include "forms/styles.h"
#include "model/debuglog.h"
#include "model/payloads.h"
#include "model/texts.h"

namespace korv {

namespace {
constexpr int kTitleStripHeight = 50;  // the frameless window is dragged by its top strip only
}  // namespace

// files_ is initialised from qtFiles_, and members are initialised in declaration order, so
// qtFiles_ must stay declared before files_ in the class.
Veltrano::Veltrano(Transport &transport, MessageSeam &messages, QWidget *parent)
    : QWidget(parent), session_(transport), ui(std::make_unique<MainForm>()), messages_(messages),
      qtFiles_(std::make_unique<QtFileDialogSeam>()), files_(qtFiles_.get())
{
    ui->setupUi(this);
    buildStyleTables();
    session_.setView(this);
    connect(&session_, &Session::imageChanged, this, &Veltrano::imageAnnounced);
    connect(&session_, &Session::linkProblem, this, &Veltrano::showLinkProblem);
    connectWidgets();

    buildRoleMenus();
    buildMenus();
    connectOptionMenu();
    createMarkers();
    ui->TickBar->hide();
    session_.linkTimer().setEnabled(true);
    buildFilterMenus();
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    // The session's image starts with the defaults, the master volume at 0 dB and the
    // high-level input.
    curves_.InitResponseCurves();
    for (int ch = 0; ch < kChannels; ++ch) {
        ui->channel[ch].delay->setText(GetDelayDisplayStr(image_.chDelay(ch)));
        ui->channel[ch].volumeSlider->setValue(600);
    }
    ui->Slider_Total_Bar->setValue(600);

    for (int band = 0; band < kBands; ++band)
        showBand(band);
    Channel_Display();

    // Channel 0 is selected only after the band and role widgets show the default image.
    BT_CH_Switch(0);
    scenes_.reset();

    for (QPushButton *b : {ui->BT_HPF_FREQ_UP, ui->BT_HPF_FREQ_DOWN, ui->BT_LPF_FREQ_DOWN, ui->BT_LPF_FREQ_UP})
        b->hide();
    ui->BT_CONNECT->setEnabled(false);

    for (QPushButton *b : {ui->BT_INPUT_BT, ui->BT_INPUT_LOW, ui->BT_INPUT_COAX, ui->BT_INPUT_HI})
        b->hide();
    // At start the low-level input is drawn selected, before any device report.
    styleInputButtons(ui->BT_INPUT_LOW);

    for (int ch = 0; ch < kChannels; ++ch) {
        ShowPhaseState(ch, 0);
        ShowMuteState(ch, 0);
        ShowSyncState(ch, false);
    }

    ui->label_15->hide();
    ui->Edit_Password->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), ui->Edit_Password));
    for (QWidget *w : std::initializer_list<QWidget *>{ui->Password_Lable, ui->Edit_Password, ui->label_17,
                                                       ui->label_18, ui->label_19})
        w->hide();
    ui->Edit_Password->clear();

    ui->BT_SENCE->setEnabled(true);
    ui->BT_OPTION->setEnabled(true);
    ui->BT_INPUT_HI->hide();

    ResetPending = false;
    on_BT_PEQ_clicked();
    // Set only once every widget has its starting state.
    WindowReady = true;
    buildHistory();
}

Veltrano::~Veltrano()
{
    // The dialogs have no parent but work on this window's image and link state.
    delete matrixDialog_.data();
    for (const QPointer<LinkForm> &dialog : linkDialogs_)
        delete dialog.data();
}

void Veltrano::setLinkTimerEnabled(bool enabled)
{
    session_.linkTimer().setEnabled(enabled);
}

void Veltrano::setDeviceWatch(DeviceWatch *watch)
{
    session_.setDeviceWatch(watch);
}

void Veltrano::on_BT_CLOSE_clicked()
{
    // The closing frame is sent before the event loop is left.
    session_.send(payload::closing());
    QApplication::exit(0);
}

void Veltrano::on_BT_MIN_clicked()
{
    setWindowState(windowState() | Qt::WindowMinimized);
}

void Veltrano::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = localPosition(event).toPoint();
    KORV_DEBUG_LINE("mousePressEvent", QStringLiteral("%1 %2").arg(at.x()).arg(at.y()));
    // A press below the strip ends any drag, so a later move into the strip cannot
    // make the window jump by a stale offset.
    dragFromStrip_ = event->button() == Qt::LeftButton && at.y() < kTitleStripHeight;
    if (dragFromStrip_) {
        // This is the offset from the window corner to the cursor. A press at screen (130, 120) on
        // a window at (100, 100) stores (30, 20), and a later move to (200, 150) puts the window
        // at (170, 130).
        dragOffset_ = screenPosition(event).toPoint() - pos();
        event->accept();
    }
}

void Veltrano::mouseMoveEvent(QMouseEvent *event)
{
    const bool held = event->buttons() & Qt::LeftButton;
    const int y = localPosition(event).toPoint().y();
    KORV_DEBUG_LINE("mouseMoveEvent", QStringLiteral("%1 %2").arg(held).arg(y));
    // Moves are also ignored while the cursor is below the strip, although dragFromStrip_ stays
    // set until the next press.
    if (held && dragFromStrip_ && y < kTitleStripHeight) {
        move(screenPosition(event).toPoint() - dragOffset_);
        event->accept();
    }
}

void Veltrano::showConnectLabel(bool connected)
{
    // A lost link ends any paint hold that applyImage set, without waiting for its timer.
    if (!connected)
        resumePainting();
    ui->BT_CONNECT->setText(connected ? tr2("已连接", "Online") : tr2("已断开", "OFF"));
}

void Veltrano::showTickBar(int value)
{
    ui->TickBar->setValue(value);
    ui->TickBar->show();
}

void Veltrano::hideTickBar()
{
    ui->TickBar->hide();
}

void Veltrano::showLinkProblem(LinkProblem problem)
{
    // Any problem other than WrongDevice gets the communication notice; both notices read the same
    // in English.
    messages_.notice(problem == LinkProblem::WrongDevice ? tr2("设备名称不匹配！", "Connect error！")
                                                         : tr2("机器通讯异常！", "Connect error！"));
}

void Veltrano::showInputButtons()
{
    // Sources above 2 are shown as 0. Source 5 therefore selects the high-level button like 0
    // does, 1 selects the low-level button and 2 the optical one.
    const uint8_t source = image_.inputSource() > 2 ? 0 : image_.inputSource();
    styleInputButtons(source == 0 ? ui->BT_INPUT_HI : source == 1 ? ui->BT_INPUT_LOW : ui->BT_INPUT_OPT);
}

void Veltrano::styleInputButtons(QPushButton *selected)
{
    // All five buttons are restyled, so the one selected before is drawn unselected. A button
    // outside these five leaves none of them drawn selected.
    for (QPushButton *b : {ui->BT_INPUT_HI, ui->BT_INPUT_LOW, ui->BT_INPUT_OPT, ui->BT_INPUT_BT, ui->BT_INPUT_COAX})
        style::restyle(b, style::buttonStyle(QStringLiteral("QPushButton"), b->objectName(), b == selected));
}

}  // namespace korv
