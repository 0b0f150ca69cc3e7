/*
 * Routes every message and file request to the installed handler, held in an atomic pointer so
 * that installing and showing from different threads do not race on it. Without a handler, the
 * text goes to standard error.
 */
#include "platform/MessageSeam.h"

#include <atomic>
#include <cstring>
#include <iostream>

namespace platform {
namespace {

std::atomic<MessageHandler*> currentHandler{nullptr};

MessageAnswer defaultAnswer(MessageButtons buttons)
{
    // Questions get their affirmative button (Ok for OkCancel, Yes for YesNo and YesNoCancel), so
    // a run without a window goes on as if the user had agreed.
    switch (buttons) {
    case MessageButtons::OkCancel: return MessageAnswer::Ok;
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel: return MessageAnswer::Yes;
    default: return MessageAnswer::Ok;
    }
}

}  // namespace

MessageHandler* installMessageHandler(MessageHandler* handler) { return currentHandler.exchange(handler); }

MessageAnswer showMessage(const Message& message)
{
    // The handler is loaded once per call; since it is not owned, whoever installed it must keep
    // it alive until it is replaced.
    if (MessageHandler* handler = currentHandler.load()) return handler->show(message);
    std::cerr << message.title << ": " << message.text << std::endl;
    return defaultAnswer(message.buttons);
}

std::string chooseFile(const FileRequest& request)
{
    if (MessageHandler* handler = currentHandler.load()) return handler->chooseFile(request);
    std::cerr << request.title << ": no file chosen without a window" << std::endl;
    return {};
}

void showSystemError(const std::string& title, int errorNumber)
{
    showMessage({title, std::strerror(errorNumber), MessageIcon::Error, MessageButtons::Ok});
}

}  // namespace platform
