#include "kelvane/panel/PropForm.h"

#include "platform/QtText.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QGroupBox* RadioGroup(const QString& name, const QString& caption, const QStringList& items,
                      QButtonGroup*& group, QWidget* parent)
{
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        button->setObjectName(name + QString::number(i));
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}
} // namespace

TPropForm::TPropForm(DisplaySettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_settings(settings)
{
    setObjectName("TPropForm");
    setWindowTitle("View Properties");
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);

    m_winOnTop = new QCheckBox("Keep Kelvane Window onTop", this);
    m_winOnTop->setObjectName("ckbWinOnTop");
    m_hintsOn = new QCheckBox("Display Helper Hints", this);
    m_hintsOn->setObjectName("ckbHintsOn");
    // "&&" shows one ampersand.
    m_displayFields = RadioGroup("DisplayFields", "Display Fields && Lists",
                                 {"Node List", "Last Caller Fields"}, m_displayFieldsGroup, this);
    m_nodeDoubleClick = RadioGroup(
        "NodeDoubleClick", "Double clicking the Node List:", {"Displays User Properties", "Runs wcView.exe"},
        m_nodeDoubleClickGroup, this);
    m_lastCallerList = new QCheckBox("Display Last Ten Caller List", this);
    m_lastCallerList->setObjectName("Dis_LastCallerList");
    m_userNotes = new QCheckBox("Display User Notes", this);
    m_userNotes->setObjectName("dis_UserNotes");

    auto* nodesRow = new QHBoxLayout;
    auto* nodesLabel = new QLabel("Total Nodes Running:", this);
    m_maxNodes = new QLineEdit(this);
    m_maxNodes->setObjectName("lbMaxNodes");
    m_maxNodes->setFixedWidth(40);
    m_maxNodes->setMaxLength(10);
    nodesLabel->setBuddy(m_maxNodes);
    nodesRow->addWidget(nodesLabel);
    nodesRow->addWidget(m_maxNodes);
    nodesRow->addStretch();

    m_ok = new QPushButton("&OK", this);
    m_ok->setObjectName("BitBtn1");
    m_ok->setDefault(true);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch();
    okRow->addWidget(m_ok);
    okRow->addStretch();

    layout->addWidget(m_winOnTop);
    layout->addWidget(m_hintsOn);
    layout->addWidget(m_displayFields);
    layout->addWidget(m_nodeDoubleClick);
    layout->addWidget(m_lastCallerList);
    layout->addWidget(m_userNotes);
    layout->addLayout(nodesRow);
    layout->addStretch();
    layout->addLayout(okRow);

    for (QCheckBox* box : {m_winOnTop, m_lastCallerList, m_userNotes})
        connect(box, &QCheckBox::clicked, this, [this] { markChanged(); });
    connect(m_hintsOn, &QCheckBox::clicked, this, [this] {
        markChanged();
        setHints(m_settings.hintsOn);
    });
    connect(m_displayFieldsGroup, &QButtonGroup::buttonClicked, this, [this] { markChanged(); });
    connect(m_nodeDoubleClickGroup, &QButtonGroup::buttonClicked, this, [this] { markChanged(); });
    connect(m_ok, &QPushButton::clicked, this, &TPropForm::BitBtn1Click);

    // The designed 214 by 268 pixels, or more when the system's font needs it.
    const QSize hint = sizeHint();
    setFixedSize(std::max(214, hint.width()), std::max(268, hint.height()));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TPropForm::setHints(bool on)
{
    m_hints = on;
    const auto hint = [on](QWidget* w, const char* text) { w->setToolTip(on ? QString(text) : QString()); };
    hint(m_winOnTop, "Keep the Kelvane window above the other windows");
    hint(m_hintsOn, "Show these hints over the controls");
    hint(m_displayFields, "Show the node list, or the last caller's fields");
    hint(m_nodeDoubleClick, "What a double click on a node does");
    hint(m_lastCallerList, "Show the last ten callers of the current node");
    hint(m_userNotes, "Show the notes kept on each user");
    hint(m_maxNodes, "Number of nodes shown and watched (1 to 80)");
}

void TPropForm::FormShow()
{
    const PropFormValues v = PropFormShow(m_settings);
    m_maxNodes->setText(FromCp1252(v.maxNodesText));
    m_winOnTop->setChecked(v.winOnTop);
    m_displayFieldsGroup->button(v.displayFields)->setChecked(true);
    m_nodeDoubleClickGroup->button(v.nodeDoubleClick)->setChecked(true);
    m_lastCallerList->setChecked(v.lastCallerList);
    m_userNotes->setChecked(v.userNotes);
    m_hintsOn->setChecked(v.hintsOn);
    setHints(m_settings.hintsOn);
    m_changed = false;
}

PropFormValues TPropForm::values() const
{
    PropFormValues v;
    v.maxNodesText = ToCp1252(m_maxNodes->text());
    v.winOnTop = m_winOnTop->isChecked();
    v.hintsOn = m_hintsOn->isChecked();
    v.displayFields = m_displayFieldsGroup->checkedId() == 1 ? 1 : 0;
    v.nodeDoubleClick = m_nodeDoubleClickGroup->checkedId() == 1 ? 1 : 0;
    v.lastCallerList = m_lastCallerList->isChecked();
    v.userNotes = m_userNotes->isChecked();
    return v;
}

void TPropForm::BitBtn1Click()
{
    PropFormApply(values(), m_changed, m_settings);
    accept();
}
