#pragma once

#include <QMainWindow>

class QListWidget;

namespace pictarn {

// A first window: the HotSync users with the number of photos found for each.
class UsersWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit UsersWindow(QWidget *parent = nullptr);
    void reload();

private:
    QListWidget *m_list;
};

} // namespace pictarn
