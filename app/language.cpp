/*
 * Relabels the window when the language changes. The fixed texts sit in tables that pair a pointer
 * to a MainForm member with a TextPair, and relabelWindow applies each through pointer-to-member
 * access and tr2. switchLanguage stores the new language, then runs each relabelling step,
 * including the role menus in Menu_LanguageSet and an open analysis window.
 */
#include <QAction>
#include <QMenu>

#include "app/veltrano.h"
#include "forms/mainform.h"
#include "forms/textfit.h"
#include "model/roles.h"
#include "model/texts.h"

namespace korv {

namespace {
struct ButtonText {
    // A pointer to member lets one constant table name fields of whichever form object it is
    // applied to.
    QPushButton *MainForm::*button;
    TextPair text;
};
struct LabelText {
    QLabel *MainForm::*label;
    TextPair text;
};

// The form's fixed texts; texts that depend on state are shown by their own concern.
const ButtonText kButtonTexts[] = {
    {&MainForm::BT_SENCE, {"  场景", "Sence"}},        {&MainForm::BT_OPTION, {"  选项", "Option"}},
    {&MainForm::BT_MainMute, {"总静音", "Mute"}},      {&MainForm::BT_MATRIX, {"音源设置", "SourceSet"}},
    {&MainForm::BT_PEQ, {"参量均衡", "PEQ"}},          {&MainForm::BT_GEQ, {"图示均衡", "GEQ"}},
    {&MainForm::BT_EQ_RESET, {"重置均衡", "ResetEQ"}}, {&MainForm::BT_EQ_BYPASS, {"直通均衡", "BypassEQ"}},
    {&MainForm::BT_INPUT_HI, {"高电平", "HI"}},        {&MainForm::BT_INPUT_LOW, {"低电平", "LOW"}},
    {&MainForm::BT_INPUT_BT, {"蓝牙", "BT"}},          {&MainForm::BT_INPUT_OPT, {"光纤", "OPT"}},
    {&MainForm::BT_INPUT_COAX, {"同轴", "COAX"}},      {&MainForm::BT_LINK, {"左右联调", "LR-Link"}},
};

const LabelText kLabelTexts[] = {
    {&MainForm::label_16, {"主音量", "Master Vol"}},
    {&MainForm::label_3, {"类型", "Type"}},
    {&MainForm::label_7, {"类型", "Type"}},
    {&MainForm::label_4, {"频率", "Freq"}},
    {&MainForm::label_6, {"频率", "Freq"}},
    {&MainForm::label_9, {"频率", "Freq"}},
    {&MainForm::label_5, {"斜率", "Slope"}},
    {&MainForm::label_8, {"斜率", "Slope"}},
    {&MainForm::label_10, {"Q值", "Q"}},
    {&MainForm::label_11, {"增益", "Gain"}},
    {&MainForm::label, {"高通滤波器", "    HPF"}},
    {&MainForm::label_12, {"低通滤波器", "    LPF"}},
    {&MainForm::label_13, {"延时单位", "Unit"}},
    {&MainForm::label_15, {"直通", "BYPASS"}},
};

const TextPair kMuteText = {"静音", "Mute"};
const TextPair kSyncText = {"同步", "Sync"};
const TextPair kCurveCheckText = {"CH%1曲线", "CH%1-Line"};
}  // namespace

// Both language entries end here. Concerns that show texts of their own add
// their relabelling call to this list.
void Veltrano::switchLanguage(int language)
{
    Language = language;
    // From the link itself: after a failed write ConnectState still reads 2.
    showConnectLabel(link_.online() && link_.connectState() == 2);
    relabelWindow();
    // Each phase button's text depends on the channel's current polarity, so it is redrawn from
    // image_.
    for (int ch = 0; ch < kChannels; ++ch)
        ShowPhaseState(ch, image_.chPhase(ch));
    relabelMenus();
    showFilterButtons(Filter::HighPass);
    showFilterButtons(Filter::LowPass);
    Update_Channel_Name();
    Menu_LanguageSet();
    retranslateHistory();
    // get() is reached only when the window is open, so a closed analysis window is left
    // untouched.
    if (analysisWindow_.isOpen())
        analysisWindow_.get()->retranslate();
}

void Veltrano::relabelWindow()
{
    for (const ButtonText &t : kButtonTexts)
        setFittedText((*ui).*t.button, tr2(t.text));
    for (const LabelText &t : kLabelTexts)
        ((*ui).*t.label)->setText(tr2(t.text));
    for (int ch = 0; ch < kChannels; ++ch) {
        ui->channel[ch].mute->setText(tr2(kMuteText));
        ui->channel[ch].sync->setText(tr2(kSyncText));
        // The %1 takes ch + 1, so checkbox 0 reads CH1.
        ui->curveCheck[ch]->setText(tr2(kCurveCheckText).arg(ch + 1));
    }
}

void Veltrano::Menu_LanguageSet()
{
    for (RoleMenu &rm : roleMenus) {
        for (int g = 0; g < kRoleGroups; ++g) {
            // Titles and entries use the same index g, so kRoleGroupTitle and kRoleGroupCodes must
            // list the groups in the same order.
            rm.groups[g]->setTitle(tr2(kRoleGroupTitle[g]));
            const RoleGroup &group = kRoleGroupCodes[g];
            for (int i = 0; i < group.count; ++i)
                rm.entry[group.codes[i]]->setText(tr2(roleEntryText(group.codes[i])));
        }
        // role::Off is labelled outside the group loop, with its own text.
        rm.entry[role::Off]->setText(tr2(kRoleOffText));
    }
}

}  // namespace korv
