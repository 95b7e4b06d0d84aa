#pragma once

#include <QTableView>

namespace pictarn {

// The photo table of the browser window.
class PhotosTableView : public QTableView
{
    Q_OBJECT
public:
    explicit PhotosTableView(QWidget *parent = nullptr);
};

} // namespace pictarn
