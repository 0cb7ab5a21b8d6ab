#pragma once
// A database transaction that rolls back unless committed. `C` runs SQL with exec() (which
// throws) and rolls back with rollback() (which must not).
namespace spin::server {

template <class C>
class Transaction {
public:
    explicit Transaction(C& c, const char* begin = "BEGIN") : c_(c) { c_.exec(begin); }
    ~Transaction() {
        if (!done_) c_.rollback();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit() {
        c_.exec("COMMIT");
        done_ = true;
    }

private:
    C& c_;
    bool done_ = false;
};

}  // namespace spin::server
