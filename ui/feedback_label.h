#pragma once

#include <QLabel>

// A label that also carries the feedback event of the hot key facility: for a
// hot key press, first is the id of the pressed hot key and second is 0.
class FeedbackLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void feedback(int first, int second);
};
