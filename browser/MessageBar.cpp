// SPDX-License-Identifier: GPL-3.0-or-later
#include "browser/MessageBar.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace pictarn {

// Builds a band that stays hidden until showMessage() fills it, and that each later message
// reuses. The checked state of the Details button drives the visibility of the details label, so a
// new message has to reset both. Closing only hides the band: text() and details() still return
// the last message afterwards.
MessageBar::MessageBar(QWidget *parent)
    : QFrame(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
    , m_details(new QLabel(this))
    , m_detailsButton(new QPushButton(this))
    , m_closeButton(new QToolButton(this))
{
    setObjectName(QStringLiteral("messageBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    //: The band above the list that reports what went wrong
    setAccessibleName(qtTrId("MessageBarName"));
    m_text->setObjectName(QStringLiteral("messageBarText"));
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_details->setObjectName(QStringLiteral("messageBarDetails"));
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->hide();
    //: Shows the technical lines of a message
    m_detailsButton->setText(qtTrId("MessageBarDetails"));
    m_detailsButton->setObjectName(QStringLiteral("messageBarDetailsButton"));
    m_detailsButton->setCheckable(true);
    m_detailsButton->setAccessibleName(qtTrId("MessageBarDetails"));
    m_closeButton->setObjectName(QStringLiteral("messageBarCloseButton"));
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setAutoRaise(true);
    //: Closes the message band
    m_closeButton->setToolTip(qtTrId("MessageBarClose"));
    m_closeButton->setAccessibleName(qtTrId("MessageBarClose"));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(6, 4, 4, 4);
    layout->addWidget(m_icon, 0, 0, Qt::AlignTop);
    layout->addWidget(m_text, 0, 1);
    layout->addWidget(m_detailsButton, 0, 2, Qt::AlignTop);
    layout->addWidget(m_closeButton, 0, 3, Qt::AlignTop);
    // The details sit in the second row under the text and the Details button, spanning columns 1
    // and 2; the icon and close columns stay empty there.
    layout->addWidget(m_details, 1, 1, 1, 2);
    layout->setColumnStretch(1, 1);

    connect(m_detailsButton, &QPushButton::toggled, m_details, &QWidget::setVisible);
    connect(m_closeButton, &QToolButton::clicked, this, [this] {
        // Hidden before the signal goes out, so a slot on closed() already finds the band gone.
        hide();
        emit closed();
    });
    // An explicit hide keeps the band out of sight when its parent is shown; without it the empty
    // band would appear along with the window.
    hide();
}

void MessageBar::showMessage(Kind kind, const QString &text, const QString &details)
{
    const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    m_icon->setPixmap(style()
                          ->standardIcon(kind == Warning ? QStyle::SP_MessageBoxWarning : QStyle::SP_MessageBoxInformation)
                          .pixmap(size, size));
    m_text->setText(text);
    m_details->setText(details);
    // Unchecking emits toggled only if the button was checked, so the hide() below collapses the
    // details whatever state the previous message left.
    m_detailsButton->setChecked(false);
    m_detailsButton->setVisible(!details.isEmpty());
    m_details->hide();
    show();
}

QString MessageBar::text() const
{
    return m_text->text();
}

QString MessageBar::details() const
{
    return m_details->text();
}

bool MessageBar::detailsShown() const
{
    // Asks relative to the band, so the answer reflects whether the details are opened even while
    // the band or its window is hidden; isVisible() would be false then.
    return m_details->isVisibleTo(this);
}

} // namespace pictarn
