/*
 * Builds a titled box with one radio button per item, stacked vertically, and registers each
 * button in an exclusive QButtonGroup under its position in the list, so an item's index is also
 * its button id. Reading, setting and fetching items all go through that group. The group's toggle
 * signal is narrowed to the button being checked and re-emitted as itemChanged.
 */
#include "qracfg/RadioGroup.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString& title, const QStringList& items, QWidget* parent)
    : QGroupBox(title, parent), m_group(new QButtonGroup(this))
{
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        m_group->addButton(button, i);
        layout->addWidget(button);
    }
    // idToggled fires twice per change, once for the button going off and once for the one going
    // on; only the second is passed on, so itemChanged comes once per choice.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemChanged(id);
    });
}

int TRadioGroup::itemIndex() const
{
    // Qt's checkedId gives -1 while no button is checked, which is the case until something sets
    // an item.
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    // An index with no button, such as -1 or one past the list, is ignored and the current choice
    // stays.
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

QRadioButton* TRadioGroup::item(int index) const
{
    return qobject_cast<QRadioButton*>(m_group->button(index));
}
