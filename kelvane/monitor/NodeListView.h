#pragma once
// NodeListView: one row per node with six columns ("Node", "Current/Last Caller", "Security",
// "Activity/Status", "Speed", "Time On") and four view styles: large icons, small icons, list
// and details. One model and one selection serve a details view and an icon view.

#include "kelvane/monitor/MonitorServices.h"

#include <QStackedWidget>

class QListView;
class QStandardItemModel;
class QTreeView;
class QModelIndex;

class NodeListView : public QStackedWidget
{
    Q_OBJECT
public:
    enum ViewStyle {
        LargeIcons = 0,
        SmallIcons = 1,
        List = 2,
        Details = 3,
    };
    static constexpr int ColumnCount = 6;

    explicit NodeListView(QWidget* parent = nullptr);

    void clearRows();
    void addRow(const NodeRow& row);
    void setRow(int node, const NodeRow& row);
    int rowCount() const;
    // Texts of row n (from 1), column c (0 … 5).
    QString text(int node, int column) const;
    int imageIndex(int node) const;

    void setViewStyle(int style);
    int viewStyle() const { return m_style; }

    int columnWidth(int column) const;
    void setColumnWidth(int column, int width);

    // Selects the node's row and makes it current; 0 clears the selection.
    void selectNode(int node);
    int selectedNode() const;

    QTreeView* detailsView() const { return m_details; }
    QListView* iconView() const { return m_icons; }
    QStandardItemModel* model() const { return m_model; }

signals:
    void nodeClicked(int node);
    void nodeDoubleClicked(int node);
    // The sysop moved the highlight (arrow keys, a click, a right-click) to another row.
    void highlightMoved(int node);
    void contextMenuRequested(int node, const QPoint& globalPos);

private:
    void fill(int row, const NodeRow& data);
    int nodeAt(const QModelIndex& index) const;

    QStandardItemModel* m_model;
    QTreeView* m_details;
    QListView* m_icons;
    int m_style = Details;
};
