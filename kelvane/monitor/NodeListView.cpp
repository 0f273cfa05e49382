/*
 * Shows the node rows in a stacked widget that switches between a tree view for the details style
 * and a list view for the three icon styles. Both views share one QStandardItemModel and the tree
 * view's selection model, so a row selected in one is selected in the other and survives a style
 * change. Model row r is node r + 1: public methods take node numbers from 1, and nodeAt turns
 * view indexes back into them. Clicks, double clicks, context menus and highlight moves from
 * either view leave as signals with the node number, 0 for no row.
 */
#include "kelvane/monitor/NodeListView.h"

#include "kelvane/monitor/NodeImages.h"
#include "platform/QtText.h"

#include <QHeaderView>
#include <QListView>
#include <QStandardItemModel>
#include <QTreeView>

namespace {
// Both tables follow the order of fill's texts array and NodeRow's fields; the widths are pixels.
const char* const Headers[NodeListView::ColumnCount] = {
    "Node", "Current/Last Caller", "Security", "Activity/Status", "Speed", "Time On"};
const int DefaultWidths[NodeListView::ColumnCount] = {65, 120, 100, 172, 80, 60};
// Column 0 keeps the row's image number under this role, so imageIndex can report it and fill can
// tell whether the icon must change.
constexpr int ImageRole = Qt::UserRole + 1;
} // namespace

NodeListView::NodeListView(QWidget* parent)
    : QStackedWidget(parent), m_model(new QStandardItemModel(0, ColumnCount, this)),
      m_details(new QTreeView(this)), m_icons(new QListView(this))
{
    setObjectName(QStringLiteral("NodeListView"));
    for (int c = 0; c < ColumnCount; ++c)
        m_model->setHeaderData(c, Qt::Horizontal, QString::fromLatin1(Headers[c]));

    m_details->setObjectName(QStringLiteral("NodeListDetails"));
    m_details->setModel(m_model);
    m_details->setRootIsDecorated(false);
    m_details->setItemsExpandable(false);
    m_details->setUniformRowHeights(true);
    m_details->setAllColumnsShowFocus(true);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->setSelectionMode(QAbstractItemView::SingleSelection);
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setIconSize(QSize(16, 16));
    m_details->header()->setStretchLastSection(false);
    m_details->setContextMenuPolicy(Qt::CustomContextMenu);
    for (int c = 0; c < ColumnCount; ++c)
        m_details->setColumnWidth(c, DefaultWidths[c]);

    m_icons->setObjectName(QStringLiteral("NodeListIcons"));
    m_icons->setModel(m_model);
    // Sharing the tree view's selection model keeps one current row for both views.
    m_icons->setSelectionModel(m_details->selectionModel());
    m_icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_icons->setSelectionMode(QAbstractItemView::SingleSelection);
    m_icons->setResizeMode(QListView::Adjust);
    m_icons->setWrapping(true);
    m_icons->setUniformItemSizes(true);
    m_icons->setContextMenuPolicy(Qt::CustomContextMenu);

    addWidget(m_details);
    addWidget(m_icons);
    setCurrentWidget(m_details);

    // Only the sysop's own moves count: a row selected by the program, or the current row
    // reset while the rows are rebuilt, leaves the current node alone.
    connect(m_details->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && (m_details->hasFocus() || m_icons->hasFocus()))
                    emit highlightMoved(nodeAt(current));
            });
    for (QAbstractItemView* view :
         {static_cast<QAbstractItemView*>(m_details), static_cast<QAbstractItemView*>(m_icons)}) {
        connect(view, &QAbstractItemView::clicked, this,
                [this](const QModelIndex& i) { emit nodeClicked(nodeAt(i)); });
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& i) { emit nodeDoubleClicked(nodeAt(i)); });
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
            // A right-click on empty space gives an invalid index, so the signal carries node 0
            // with the click's screen position.
            emit contextMenuRequested(nodeAt(view->indexAt(pos)), view->viewport()->mapToGlobal(pos));
        });
    }
}

int NodeListView::nodeAt(const QModelIndex& index) const
{
    // Row 0 is node 1; an invalid index gives 0.
    return index.isValid() ? index.row() + 1 : 0;
}

void NodeListView::clearRows()
{
    // Only rows go; the six columns and their headers stay.
    m_model->removeRows(0, m_model->rowCount());
}

void NodeListView::fill(int row, const NodeRow& data)
{
    const std::string* texts[ColumnCount] = {&data.node,   &data.caller, &data.security,
                                             &data.status, &data.speed,  &data.timeOn};
    for (int c = 0; c < ColumnCount; ++c) {
        QStandardItem* item = m_model->item(row, c);
        // The cells of a new row are empty until its first fill; later fills reuse the items and
        // change only their text.
        if (!item) {
            item = new QStandardItem;
            item->setEditable(false);
            m_model->setItem(row, c, item);
        }
        // NodeRow texts are Windows-1252 bytes.
        item->setText(FromCp1252(*texts[c]));
    }
    QStandardItem* first = m_model->item(row, 0);
    // A row going from 2 to 3 gets the lit terminal; writing 3 again keeps the icon it already
    // has.
    if (first->data(ImageRole).toInt() != data.image || first->icon().isNull()) {
        first->setData(data.image, ImageRole);
        first->setIcon(NodeImage(data.image));
    }
}

void NodeListView::addRow(const NodeRow& row)
{
    const int r = m_model->rowCount();
    m_model->setRowCount(r + 1);
    fill(r, row);
}

void NodeListView::setRow(int node, const NodeRow& row)
{
    // A node outside 1 … rowCount is ignored.
    if (node < 1 || node > m_model->rowCount())
        return;
    fill(node - 1, row);
}

int NodeListView::rowCount() const
{
    return m_model->rowCount();
}

QString NodeListView::text(int node, int column) const
{
    // Node 0 or past the end gives no item and an empty text.
    const QStandardItem* item = m_model->item(node - 1, column);
    return item ? item->text() : QString();
}

int NodeListView::imageIndex(int node) const
{
    const QStandardItem* item = m_model->item(node - 1, 0);
    // -1 when the node has no row.
    return item ? item->data(ImageRole).toInt() : -1;
}

void NodeListView::setViewStyle(int style)
{
    m_style = style;
    switch (style) {
    case LargeIcons:
        m_icons->setViewMode(QListView::IconMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setIconSize(QSize(32, 32));
        // A 64 by 56 cell fits the 32-pixel icon with the node text beneath.
        m_icons->setGridSize(QSize(64, 56));
        m_icons->setMovement(QListView::Static);
        setCurrentWidget(m_icons);
        break;
    case SmallIcons:
        m_icons->setViewMode(QListView::ListMode);
        m_icons->setFlow(QListView::LeftToRight);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(64, 22));
        setCurrentWidget(m_icons);
        break;
    case List:
        m_icons->setViewMode(QListView::ListMode);
        // List fills columns top to bottom, where SmallIcons fills lines left to right.
        m_icons->setFlow(QListView::TopToBottom);
        m_icons->setIconSize(QSize(16, 16));
        m_icons->setGridSize(QSize(64, 22));
        setCurrentWidget(m_icons);
        break;
    // Any value other than 0, 1 or 2 shows the details view and is stored as Details, so
    // setViewStyle(7) leaves viewStyle() at 3.
    default:
        m_style = Details;
        setCurrentWidget(m_details);
        break;
    }
    // Wrapping is set on after every style, so the icon styles wrap at the view's edge.
    m_icons->setWrapping(true);
}

int NodeListView::columnWidth(int column) const
{
    // Widths belong to the details view; the icon styles have none.
    return m_details->columnWidth(column);
}

void NodeListView::setColumnWidth(int column, int width)
{
    m_details->setColumnWidth(column, width);
}

void NodeListView::selectNode(int node)
{
    // Clears the selected rows but not the current index.
    if (node < 1 || node > m_model->rowCount()) {
        m_details->selectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = m_model->index(node - 1, 0);
    // The highlightMoved signal follows this only while one of the views has keyboard focus.
    m_details->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
}

int NodeListView::selectedNode() const
{
    const QModelIndexList rows = m_details->selectionModel()->selectedRows();
    // Single selection leaves at most one row; none gives 0.
    return rows.isEmpty() ? 0 : rows.first().row() + 1;
}
