#pragma once

#include <QLabel>

// A label that also carries the feedback event of the hot key facility: for a
// hot key press, id is the id of the pressed hot key; the second value is
// always 0.
class FeedbackLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void feedback(int id, int zero);
};
