/*
 * Turns a worker's fraction done into whole percents and hands each new highest one to the UI
 * thread.
 */
#include "uikit/WaitProgress.h"

#include "base/Workers.h"
#include "uikit/BusyState.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

std::function<void(double done)> WaitTextProgress(QPointer<QWidget> form, const QString &waitText)
{
    // Starting at -1 lets 0% through.
    return [form = std::move(form), waitText, shown = std::make_shared<int>(-1)](double done) {
        const int percent = int(std::floor(std::clamp(done, 0.0, 1.0) * 100));
        // After 0.425 has shown 42%, 0.428 is dropped.
        if (percent <= *shown)
            return;
        *shown = percent;
        const QString text = waitText + QString::number(percent) + QLatin1Char('%');
        QueueSync(form, [text](QWidget *busy) { SetBusyText(busy, text); });
    };
}
