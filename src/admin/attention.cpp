#include "model/app_model.h"

#include "model/model_clock.h"

namespace {

constexpr qint64 attentionFreshMs = 300'000;

}

QCoro::Task<> AppModel::loadAttention(bool force)
{
    if (isShowcase() || !m_gh)
        co_return;
    if (!force && attentionLoadedAt && attentionLoadedAt->msecsTo(clock().now()) < attentionFreshMs)
        co_return;
    // The batched query of failing default branches and open alerts comes with
    // the repository administration; until then the strip stays empty and no
    // load is booked.
}
