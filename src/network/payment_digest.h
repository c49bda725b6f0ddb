#pragma once
// Lower-case hexadecimal SHA-256 of a UTF-8 text: how an order id and a user id travel to the
// billing side, which never sees either in the clear.
#include <string>

std::string PaymentDigest(const std::string& utf8);
