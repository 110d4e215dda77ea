#include "model/app_model.h"

void AppModel::draftReviewsForYou()
{
    // Background review drafts arrive with the agent help in conversations;
    // until then no pull request gets a draft, whatever the settings say.
}
