#include "app/model/account/ShareMail.h"

#include "common/XmlWriter.h"

platform::MailMessage ShareMail::make(const std::string& storePageLink)
{
    platform::MailMessage mail;
    mail.subject = subject;
    mail.isHTML = true;
    // The link comes from a setting: escaped, it can neither leave its quotes nor add markup.
    mail.body = std::string("Hi,<br><br>想了解如何当Zarnet，到AppStore下载") + "<a href='" + velnor::common::XmlWriter::escape(storePageLink)
        + "'>Zarnet百宝袋</a>" + "获得更多新潮实用妈妈工具与资讯。";
    return mail;
}
