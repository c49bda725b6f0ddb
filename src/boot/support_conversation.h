#pragma once
// Opens the customer-support view with its conversation entry for the current player.
void OpenSupportConversation();
