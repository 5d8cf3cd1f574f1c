#include "settings/CaptionLoad.h"

#include "base/Workers.h"
#include "common/LabelCaptions.h"
#include "platform/db/MemTable.h"
#include "settings/GridLayoutStore.h"

#include <QPointer>
#include <QWidget>

void StartCaptionLoad(QWidget *form, QWidget *indicator, const QString &gridName,
                      const QList<QWidget *> &panels, std::function<void()> then)
{
    // The indicator and panels are the form's own: they live as long as the form does.
    StartLoaderThread([form = QPointer<QWidget>(form), indicator, gridName, panels, then = std::move(then)] {
        QueueSync(form, [indicator](QWidget *) { indicator->show(); });
        try {
            db::MemTable layout;
            LoadEditFormConfig(gridName, layout);
            QueueSync(form, [&](QWidget *) {
                for (QWidget *panel : panels)
                    ApplyLabelCaptions(panel, layout);
            });
        } catch (const HandBackClosed &) {
            return;
        } catch (...) {
            // The labels keep their designed captions.
        }
        QueueSync(form, [indicator, &then](QWidget *) {
            indicator->hide();
            if (then)
                then();
        });
    });
}
