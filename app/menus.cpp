/*
 * Builds the window's popup menus and attaches them to their buttons: a role menu per channel, the
 * option menu, the scene menu, type and slope menus for the high- and low-pass filters, and the
 * delay unit menu. Most entries' triggered signals are wired here to Veltrano handlers, often
 * through lambdas that carry the channel, the filter or a 1-based entry number. The option and
 * scene entries are first labelled in Chinese. relabelMenus later sets each entry that differs by
 * language from its TextPair, so it must run only after the build functions have filled the entry
 * pointers.
 */
#include <QActionGroup>
#include <QMenu>
#include <QPushButton>

#include "app/veltrano.h"
#include "forms/mainform.h"
#include "model/roles.h"
#include "model/texts.h"

namespace korv {

namespace {
// Every menu of the window shares one dark look; role menus grey out ticked entries.
const QString kMenuStyle = QStringLiteral("QMenu{background-color: rgb(15,16,18);color: rgb(255,255,255);}"
                                          "QMenu::item:selected{background-color: rgb(0,128,0);}");
const QString kRoleMenuStyle = kMenuStyle + QStringLiteral("QMenu::item:checked{color: rgb(67,67,68);}");
// The style sheet leaves a separator blank; a grey line shows where the added entries begin.
const QString kSeparatedMenuStyle =
    kMenuStyle + QStringLiteral("QMenu::separator{height: 1px;background-color: rgb(90,90,91);margin: 4px 8px;}");

// Indexed like noiseGateEntry: entry i stands for gate level i, and level 0 is off.
const std::array<TextPair, 7> kNoiseGateText = {
    {{"关闭", "OFF"}, {"1级", "L1"}, {"2级", "L2"}, {"3级", "L3"}, {"4级", "L4"}, {"5级", "L5"}, {"6级", "L6"}}};
const std::array<TextPair, 5> kSceneMenuText = {{{"机器场景管理", "Sence manage"},
                                                 {"保存单个场景到电脑", "Save single sence"},
                                                 {"加载电脑的单个场景", "Load single sence"},
                                                 {"保存所有场景到电脑", "Save all sence"},
                                                 {"加载电脑的全部场景", "Load all sence"}}};
const TextPair kImportFiltersText = {"导入滤波器…", "Import filters…"};
const TextPair kExportFiltersText = {"导出滤波器…", "Export filters…"};
const TextPair kNoiseGateTitle = {"噪声门", "Noise Gate"};
const TextPair kAboutText = {"关于本机", "About"};
const TextPair kResetText = {"系统复位", "System Reset"};
const TextPair kUpgradeText = {"机器固件升级", "Machine Upgrade"};
const TextPair kAnalysisText = {"响应分析", "Response analysis"};

// The menu is owned by parent through Qt's object tree, so callers never delete it.
QMenu *darkMenu(QWidget *parent, const QString &style = kMenuStyle)
{
    auto *menu = new QMenu(parent);
    menu->setStyleSheet(style);
    return menu;
}
}  // namespace

void Veltrano::buildRoleMenus()
{
    for (int ch = 0; ch < kChannels; ++ch) {
        RoleMenu &rm = roleMenus[ch];
        rm.menu = darkMenu(this, kRoleMenuStyle);
        for (int g = 0; g < kRoleGroups; ++g) {
            // Each role group becomes a submenu. Its entries are stored in rm.entry by role code
            // rather than by position, so an entry can be found from the code alone.
            rm.groups[g] = rm.menu->addMenu(tr2(kRoleGroupTitle[g]));
            rm.groups[g]->setStyleSheet(kRoleMenuStyle);
            const RoleGroup &group = kRoleGroupCodes[g];
            for (int i = 0; i < group.count; ++i) {
                const int code = group.codes[i];
                QAction *entry = rm.groups[g]->addAction(tr2(roleEntryText(code)));
                entry->setCheckable(true);
                rm.entry[code] = entry;
            }
        }
        rm.entry[role::Off] = rm.menu->addAction(tr2(kRoleOffText));
        rm.entry[role::Off]->setCheckable(true);
        // Every code below kRoleCount is wired, so the groups and the Off entry together must have
        // filled each of those slots. The lambda hands both channel and code to CH_Name_Fun.
        for (int code = 0; code < kRoleCount; ++code)
            connect(rm.entry[code], &QAction::triggered, this, [this, ch, code] { CH_Name_Fun(ch, code); });
        ui->channel[ch].role->setMenu(rm.menu);
    }
}

void Veltrano::buildMenus()
{
    optionMenu = darkMenu(this, kSeparatedMenuStyle);
    // The title starts in Chinese; relabelMenus replaces it with the current language.
    noiseGateMenu = optionMenu->addMenu(QStringLiteral("噪声门"));
    noiseGateMenu->setStyleSheet(kMenuStyle);
    auto *gateGroup = new QActionGroup(this);
    // Exclusive, so ticking one level unticks the previous one. Entry 0 (off) is ticked until an
    // image says otherwise.
    gateGroup->setExclusive(true);
    // kNoiseGateText is indexed by noiseGateEntry's positions, so it must hold at least as many
    // levels as there are entries.
    for (size_t i = 0; i < noiseGateEntry.size(); ++i) {
        noiseGateEntry[i] = noiseGateMenu->addAction(QString::fromUtf8(kNoiseGateText[i].chinese));
        noiseGateEntry[i]->setCheckable(true);
        gateGroup->addAction(noiseGateEntry[i]);
    }
    noiseGateEntry[0]->setChecked(true);
    aboutEntry = optionMenu->addAction(QStringLiteral("关于本机"));
    resetEntry = optionMenu->addAction(QStringLiteral("系统复位"));
    upgradeEntry = optionMenu->addAction(QStringLiteral("机器固件升级"));
    chineseEntry = optionMenu->addAction(QStringLiteral("中文"));
    englishEntry = optionMenu->addAction(QStringLiteral("English"));
    // The password dialog is not offered: the entry exists hidden and stays so.
    passwordEntry = optionMenu->addAction(QStringLiteral("设定联机密码"));
    passwordEntry->setVisible(false);
    // Entries the original menu did not have come after its own, which keep their places.
    optionMenu->addSeparator();
    analysisEntry = optionMenu->addAction(QString::fromUtf8(kAnalysisText.chinese));
    ui->BT_OPTION->setMenu(optionMenu);

    sceneMenu = darkMenu(this, kSeparatedMenuStyle);
    for (size_t i = 0; i < sceneEntry.size(); ++i)
        sceneEntry[i] = sceneMenu->addAction(QString::fromUtf8(kSceneMenuText[i].chinese));
    // sceneEntry follows kSceneMenuText: entry 0 opens scene management, and entries 1 to 4 save
    // or load one scene or all of them.
    connect(sceneEntry[0], &QAction::triggered, this, &Veltrano::Sence_Sub1_Fun);
    ui->BT_SENCE->setMenu(sceneMenu);
    connect(sceneEntry[1], &QAction::triggered, this, &Veltrano::Sence_Sub2_Fun);
    connect(sceneEntry[2], &QAction::triggered, this, &Veltrano::Sence_Sub3_Fun);
    connect(sceneEntry[3], &QAction::triggered, this, &Veltrano::Sence_Sub4_Fun);
    connect(sceneEntry[4], &QAction::triggered, this, &Veltrano::Sence_Sub5_Fun);
    sceneMenu->addSeparator();
    importFiltersEntry = sceneMenu->addAction(tr2(kImportFiltersText));
    importFiltersEntry->setObjectName(QStringLiteral("Entry_Import_Filters"));
    exportFiltersEntry = sceneMenu->addAction(tr2(kExportFiltersText));
    exportFiltersEntry->setObjectName(QStringLiteral("Entry_Export_Filters"));
    connect(importFiltersEntry, &QAction::triggered, this, &Veltrano::ImportFilters_Fun);
    connect(exportFiltersEntry, &QAction::triggered, this, &Veltrano::ExportFilters_Fun);
    connect(upgradeEntry, &QAction::triggered, this, &Veltrano::Option_Sub5_Fun);
    connect(analysisEntry, &QAction::triggered, this, &Veltrano::Option_Analysis_Fun);
}

void Veltrano::buildFilterMenus()
{
    struct Target {
        FilterMenus &menus;
        QPushButton *typeButton;
        QPushButton *slopeButton;
        Filter filter;
    };
    for (const Target &t : {Target{highPassMenus, ui->BT_HPF_TYPE, ui->BT_HPF_SLOPE, Filter::HighPass},
                            Target{lowPassMenus, ui->BT_LPF_TYPE, ui->BT_LPF_SLOPE, Filter::LowPass}}) {
        // t refers into a temporary initializer list, so the lambdas capture this copy of the
        // filter by value and stay valid after the loop.
        const Filter filter = t.filter;
        t.menus.type = darkMenu(this);
        for (int i = 0; i < 3; ++i) {
            t.menus.typeEntry[i] = t.menus.type->addAction(tr2(filterTypeName(static_cast<uint8_t>(i))));
            // Handlers receive 1-based numbers: the third type entry (i = 2) reports type 3.
            connect(t.menus.typeEntry[i], &QAction::triggered, this,
                    [this, filter, i] { filterTypeChosen(filter, i + 1); });
        }
        t.menus.slope = darkMenu(this);
        for (int i = 0; i < 9; ++i) {
            // Entries 0 to 7 are slopes and the ninth is the off entry, so choosing off reports
            // slope 9.
            const QString text = i < 8 ? slopeText(static_cast<uint8_t>(i)) : tr2(kFilterOffText);
            t.menus.slopeEntry[i] = t.menus.slope->addAction(text);
            connect(t.menus.slopeEntry[i], &QAction::triggered, this,
                    [this, filter, i] { filterSlopeChosen(filter, i + 1); });
        }
        t.typeButton->setMenu(t.menus.type);
        t.slopeButton->setMenu(t.menus.slope);
    }

    unitMenu = darkMenu(this);
    msEntry = unitMenu->addAction(QStringLiteral("ms"));
    cmEntry = unitMenu->addAction(QStringLiteral("cm"));
    connect(msEntry, &QAction::triggered, this, &Veltrano::ms_Fun);
    connect(cmEntry, &QAction::triggered, this, &Veltrano::cm_Fun);
    ui->BT_Unit->setMenu(unitMenu);
}

// The option, scene and filter menus in the current language; "中文", "English",
// the password entry, the slopes and the delay units read the same in both.
void Veltrano::relabelMenus()
{
    noiseGateMenu->setTitle(tr2(kNoiseGateTitle));
    for (size_t i = 0; i < noiseGateEntry.size(); ++i)
        noiseGateEntry[i]->setText(tr2(kNoiseGateText[i]));
    aboutEntry->setText(tr2(kAboutText));
    resetEntry->setText(tr2(kResetText));
    upgradeEntry->setText(tr2(kUpgradeText));
    analysisEntry->setText(tr2(kAnalysisText));
    for (size_t i = 0; i < sceneEntry.size(); ++i)
        sceneEntry[i]->setText(tr2(kSceneMenuText[i]));
    importFiltersEntry->setText(tr2(kImportFiltersText));
    exportFiltersEntry->setText(tr2(kExportFiltersText));
    for (FilterMenus *menus : {&highPassMenus, &lowPassMenus}) {
        for (size_t i = 0; i < menus->typeEntry.size(); ++i)
            menus->typeEntry[i]->setText(tr2(filterTypeName(static_cast<uint8_t>(i))));
        // back() is the off entry that buildFilterMenus adds ninth.
        menus->slopeEntry.back()->setText(tr2(kFilterOffText));
    }
}

}  // namespace korv
