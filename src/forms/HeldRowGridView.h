// A grid whose first row (the column titles) stays in place above its other rows: they scroll beneath
// it, as in a grid with a fixed first row. While it has the keyboard it frames its current cell.
#pragma once

#include <QTableWidget>

class QTableView;

namespace vx {

class HeldRowGridView : public QTableWidget {
    Q_OBJECT
public:
    explicit HeldRowGridView(QWidget* parent = nullptr);

    // The view of row 0 that lies above the scrolling rows; a click there is a click on row 0.
    QTableView* heldRow() const { return held_; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void updateGeometries() override;

private:
    void Sync();

    QTableView* held_;
    int heldHeight_ = 0;
};

} // namespace vx
