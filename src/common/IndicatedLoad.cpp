/*
 * Runs work on a loader thread between showing and hiding an indicator.
 */
#include "common/IndicatedLoad.h"

#include "base/ErrorLog.h"
#include "base/LogCodes.h"
#include "base/Workers.h"
#include "records/FailureText.h"

#include <QPointer>
#include <QWidget>

void StartIndicatedLoad(QWidget *form, QWidget *indicator, std::function<void()> work)
{
    // Weak pointers are held because form and indicator can be destroyed while the work runs.
    StartLoaderThread(
        [form = QPointer<QWidget>(form), indicator = QPointer<QWidget>(indicator), work = std::move(work)] {
            const auto showIndicator = [&](bool on) {
                QueueSync(form, [&indicator, on](QWidget *) {
                    if (indicator)
                        indicator->setVisible(on);
                });
            };
            showIndicator(true);
            try {
                work();
            } catch (const HandBackClosed &) {
                // With the form closed there is no indicator left to hide, and the closing is not
                // logged as a failure.
                return;
            } catch (const std::exception &failure) {
                // What the work had shown stays.
                WriteErrorLog(FailureText(failure), logcode::Query);
            }
            showIndicator(false);
        });
}
