/*
 * Parses a raw server answer into its result code, read by data-server rules or by account-server
 * rules.
 */
#include "app/server/Quovis.h"

#include "app/server/AnswerDocument.h"

int Quovis::BabyActivityResult(const std::optional<std::vector<std::uint8_t>>& answer)
{
    return AnswerDocument::parse(answer).dataServerCode();
}

int Quovis::BabyActivityResultTMP(const std::optional<std::vector<std::uint8_t>>& answer)
{
    return AnswerDocument::parse(answer).accountServerCode();
}
