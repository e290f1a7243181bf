#include "ReportQueue.h"

void ReportQueue::Push(Item item)
{
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        Items_.push_back(std::move(item));
    }
    Pending_.notify_all();
}

void ReportQueue::Status(const wxString& text)
{
    Push({Item::Kind::Status, text, {}, {}});
}

void ReportQueue::Failure(const wxString& text)
{
    Push({Item::Kind::Failure, text, {}, {}});
}

void ReportQueue::Progress(const ConversionProgress& progress)
{
    Push({Item::Kind::Progress, wxString(), progress, {}});
}

void ReportQueue::Registered(const GameEntry& record)
{
    Push({Item::Kind::Registered, wxString(), {}, record});
}

void ReportQueue::Wake()
{
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        Woken_ = true;
    }
    Pending_.notify_all();
}

void ReportQueue::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(Mutex_);
    Pending_.wait_for(lock, timeout, [this] { return !Items_.empty() || Woken_; });
    Woken_ = false;
}

void ReportQueue::DeliverTo(ConversionReport& report)
{
    std::deque<Item> items;
    {
        std::lock_guard<std::mutex> lock(Mutex_);
        items.swap(Items_);
    }
    for (const Item& item : items) {
        switch (item.Type) {
        case Item::Kind::Status: report.Status(item.Text); break;
        case Item::Kind::Failure: report.Failure(item.Text); break;
        case Item::Kind::Progress: report.Progress(item.Counts); break;
        case Item::Kind::Registered: report.Registered(item.Record); break;
        }
    }
}
