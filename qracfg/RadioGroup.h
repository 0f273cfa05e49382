#pragma once
// A titled group of radio buttons with one chosen item, addressed by its index.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString& title, const QStringList& items, QWidget* parent = nullptr);

    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* item(int index) const;

signals:
    // The user or the program chose another item.
    void itemChanged(int index);

private:
    QButtonGroup* m_group;
};
