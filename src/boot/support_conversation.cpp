/*
 * Hands the player's UserId, in decimal, to the help service's ShowFAQs call.
 */
#include "boot/support_conversation.h"

#include <string>

#include "core/base_define.h"
#include "network/aihelp_service.h"

void OpenSupportConversation() {
  AIhelpService::Instance().ShowFAQs("", std::to_string(BaseDefine::UserId), "", "", false, false);
}
