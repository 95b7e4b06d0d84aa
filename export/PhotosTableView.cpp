/*
 * Passes the parent on to QTableView and adds no behaviour.
 */
#include "export/PhotosTableView.h"

namespace pictarn {

PhotosTableView::PhotosTableView(QWidget *parent)
    : QTableView(parent)
{
}

} // namespace pictarn
