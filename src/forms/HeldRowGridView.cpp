// The held first row: a second view of the grid's own cells that shows row 0 alone, in a band kept
// free above the grid's viewport, following the grid's column widths, row height and sideways
// scrolling. The grid itself hides row 0, so no row is ever half under the band.
#include "forms/HeldRowGridView.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>

#include "forms/FieldBindingView.h"

namespace vx {

namespace {

// A grid's current cell is drawn selected whether the grid has the keyboard or not, so in a window
// with two grids the selection alone does not tell where the next key goes; and the style's own focus
// frame, drawn in a shade of the selection colour, cannot be seen on it. The grid with the keyboard
// frames its current cell in the text colour, in its scrolling rows and in the held row alike.
class CurrentCellFrame : public QStyledItemDelegate {
public:
    explicit CurrentCellFrame(HeldRowGridView* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (index != grid_->currentIndex() || !(grid_->hasFocus() || grid_->viewport()->hasFocus()))
            return;
        painter->save();
        painter->setPen(
            QPen(option.palette.color(QPalette::Text), kWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(kWidth / 2, kWidth / 2, -kWidth / 2, -kWidth / 2));
        painter->restore();
    }

private:
    static constexpr double kWidth = 2;
    HeldRowGridView* grid_;
};

} // namespace

HeldRowGridView::HeldRowGridView(QWidget* parent) : QTableWidget(parent), held_(new QTableView(this)) {
    held_->setProperty(kPlacedByViewProperty, true);
    held_->setModel(model());
    held_->setSelectionModel(selectionModel());
    held_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    held_->horizontalHeader()->hide();
    held_->verticalHeader()->hide();
    held_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    held_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    held_->setFrameShape(QFrame::NoFrame);
    held_->setFocusPolicy(Qt::NoFocus);
    auto* frame = new CurrentCellFrame(this);
    setItemDelegate(frame);
    held_->setItemDelegate(frame);

    connect(horizontalHeader(), &QHeaderView::sectionResized, held_,
            [this](int column, int, int size) { held_->setColumnWidth(column, size); });
    // Setting the rows' default height resizes every shown row: the held row follows.
    connect(verticalHeader(), &QHeaderView::sectionResized, this, [this] { Sync(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, held_->horizontalScrollBar(),
            &QScrollBar::setValue);
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                        &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model(), signal, this, [this] { Sync(); });
    Sync();
}

void HeldRowGridView::Sync() {
    const int rows = rowCount();
    if (rows > 0 && !isRowHidden(0))
        setRowHidden(0, true);
    for (int r = 1; r < rows; ++r)
        if (!held_->isRowHidden(r))
            held_->setRowHidden(r, true);
    heldHeight_ = rows > 0 ? verticalHeader()->defaultSectionSize() : 0;
    if (rows > 0) {
        held_->setRowHidden(0, false);
        held_->setRowHeight(0, heldHeight_);
    }
    for (int c = 0; c < columnCount(); ++c)
        if (held_->columnWidth(c) != columnWidth(c))
            held_->setColumnWidth(c, columnWidth(c));
    updateGeometries();
}

// The held row draws the current cell's frame by this grid's focus, which it does not see change.
void HeldRowGridView::focusInEvent(QFocusEvent* event) {
    QTableWidget::focusInEvent(event);
    held_->viewport()->update();
}

void HeldRowGridView::focusOutEvent(QFocusEvent* event) {
    QTableWidget::focusOutEvent(event);
    held_->viewport()->update();
}

void HeldRowGridView::updateGeometries() {
    // The table view sets its margins for its own (hidden) headers; the band for the held row is
    // added after it. A resize this causes comes back here while the table view's part is blocked.
    QTableWidget::updateGeometries();
    if (viewportMargins().top() != heldHeight_)
        setViewportMargins(0, heldHeight_, 0, 0);
    if (!held_)
        return;
    const QRect port = viewport()->geometry();
    const QRect band(port.left(), port.top() - heldHeight_, port.width(), heldHeight_);
    if (held_->geometry() != band)
        held_->setGeometry(band);
    held_->setVisible(heldHeight_ > 0);
    held_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

} // namespace vx
