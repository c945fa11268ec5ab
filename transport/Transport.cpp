// The message transport between programs on this machine, loaded by scripts as VOLKAR.DLL.
//
// A message is a 32-bit value and a 16-bit word sent on a 16-bit channel. It stays with the
// program that sent it until another program (or this one) takes it with GETMESSAGE; taken is
// delivered. Each sending program serves its waiting messages on a local socket in a directory
// that only its user may enter, and a receiver asks each such socket in turn; a peer of another
// user is refused on both sides. A message whose sender ends before it was taken is gone, as the
// sender was still waiting for its delivery.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Message {
    uint32_t value;
    uint16_t word;
    uint16_t channel;
};

// Request: 'T', 0, channel (little endian). Reply: found (0 or 1), value (4), word (2).
constexpr size_t kRequestSize = 4;
constexpr size_t kReplySize = 7;
// A peer that does not answer within this time is passed over: the caller is the user-interface
// thread.
constexpr int kPeerTimeoutMs = 200;

// The directory of the sockets: private to this user, or the transport stays silent.
std::string SocketDirectory()
{
    std::string dir;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        dir = std::string(runtime) + "/zenta-transport";
    else
        dir = "/tmp/zenta-transport-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    struct stat st {};
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        return {};
    return dir;
}

bool PeerIsSameUser(int fd)
{
    ucred cred {};
    socklen_t length = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == geteuid();
}

bool FillAddress(sockaddr_un& address, const std::string& path)
{
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool ReadAll(int fd, uint8_t* data, size_t size)
{
    while (size > 0) {
        pollfd p {fd, POLLIN, 0};
        if (poll(&p, 1, kPeerTimeoutMs) <= 0)
            return false;
        ssize_t n = read(fd, data, size);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// This program's messages that nobody has taken yet, and the socket that serves them.
class Outbox {
public:
    ~Outbox() { Stop(); }

    void Send(const Message& message)
    {
        Adopt();
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(message);
        }
        StartServing();
    }

    bool IsDelivered(const Message& message)
    {
        Adopt();
        std::lock_guard lock(mutex_);
        return std::none_of(pending_.begin(), pending_.end(), [&](const Message& m) {
            return m.value == message.value && m.word == message.word && m.channel == message.channel;
        });
    }

    bool Take(uint16_t channel, Message& message)
    {
        Adopt();
        std::lock_guard lock(mutex_);
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Message& m) { return m.channel == channel; });
        if (it == pending_.end())
            return false;
        message = *it;
        pending_.erase(it);
        return true;
    }

    // The socket name of this program, to pass over when asking the others.
    std::string OwnName() const { return std::to_string(getpid()) + ".sock"; }

private:
    // A child made by fork has the parent's messages but not its serving thread: it starts
    // afresh, without touching what belongs to the parent.
    void Adopt()
    {
        if (owner_ == getpid())
            return;
        // The parent's thread does not exist here: forget it without touching it.
        thread_.release();
        listener_ = -1;
        wake_[0] = wake_[1] = -1;
        serving_ = false;
        path_.clear();
        std::lock_guard lock(mutex_);
        pending_.clear();
        owner_ = getpid();
    }

    // Serves from the socket of the current directory; a socket removed meanwhile (a cleaned
    // runtime directory, another session) is made again, or nobody could take the message.
    void StartServing()
    {
        std::string dir = SocketDirectory();
        sockaddr_un address;
        if (dir.empty() || !FillAddress(address, dir + "/" + OwnName()))
            return;
        struct stat st {};
        if (serving_ && path_ == address.sun_path && lstat(path_.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
            return;
        Stop();
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        unlink(address.sun_path);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0
            || pipe2(wake_, O_CLOEXEC) != 0) {
            close(fd);
            return;
        }
        listener_ = fd;
        path_ = address.sun_path;
        serving_ = true;
        thread_ = std::make_unique<std::thread>([this] { Serve(); });
    }

    void Stop()
    {
        if (!serving_ || owner_ != getpid())
            return;
        char byte = 0;
        [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);
        if (thread_) {
            thread_->join();
            thread_.reset();
        }
        close(listener_);
        close(wake_[0]);
        close(wake_[1]);
        unlink(path_.c_str());
        serving_ = false;
    }

    void Serve()
    {
        for (;;) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents)
                return;
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            Answer(client);
            close(client);
        }
    }

    void Answer(int client)
    {
        uint8_t request[kRequestSize];
        if (!PeerIsSameUser(client) || !ReadAll(client, request, sizeof request) || request[0] != 'T')
            return;
        uint16_t channel = static_cast<uint16_t>(request[2] | request[3] << 8);
        std::lock_guard lock(mutex_);
        auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Message& m) { return m.channel == channel; });
        uint8_t reply[kReplySize] = {};
        if (it != pending_.end()) {
            reply[0] = 1;
            for (int i = 0; i < 4; ++i)
                reply[1 + i] = static_cast<uint8_t>(it->value >> (8 * i));
            reply[5] = static_cast<uint8_t>(it->word);
            reply[6] = static_cast<uint8_t>(it->word >> 8);
        }
        // The message is delivered once its reply has left; a reply that fails keeps it here.
        if (WriteAll(client, reply, sizeof reply) && reply[0])
            pending_.erase(it);
    }

    std::mutex mutex_;
    std::deque<Message> pending_;
    pid_t owner_ = getpid();
    std::unique_ptr<std::thread> thread_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    bool serving_ = false;
    std::string path_;
};

Outbox& TheOutbox()
{
    static Outbox outbox;
    return outbox;
}

// Asks one peer's socket for a message on the channel.
bool AskPeer(const std::string& path, uint16_t channel, Message& message)
{
    sockaddr_un address;
    if (!FillAddress(address, path))
        return false;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool taken = false;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        uint8_t request[kRequestSize] = {'T', 0, static_cast<uint8_t>(channel), static_cast<uint8_t>(channel >> 8)};
        uint8_t reply[kReplySize];
        if (PeerIsSameUser(fd) && WriteAll(fd, request, sizeof request) && ReadAll(fd, reply, sizeof reply) && reply[0] == 1) {
            message.value = static_cast<uint32_t>(reply[1]) | static_cast<uint32_t>(reply[2]) << 8
                | static_cast<uint32_t>(reply[3]) << 16 | static_cast<uint32_t>(reply[4]) << 24;
            message.word = static_cast<uint16_t>(reply[5] | reply[6] << 8);
            message.channel = channel;
            taken = true;
        }
    } else if (errno == ECONNREFUSED) {
        // Left behind by a program that ended without removing it.
        std::string name = path.substr(path.rfind('/') + 1);
        long pid = std::strtol(name.c_str(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            unlink(path.c_str());
    }
    close(fd);
    return taken;
}

bool Receive(uint16_t channel, Message& message)
{
    Outbox& outbox = TheOutbox();
    if (outbox.Take(channel, message))
        return true;
    std::string dir = SocketDirectory();
    if (dir.empty())
        return false;
    std::vector<std::string> peers;
    if (DIR* d = opendir(dir.c_str())) {
        std::string own = outbox.OwnName();
        while (dirent* entry = readdir(d)) {
            std::string name = entry->d_name;
            if (name.size() > 5 && name.ends_with(".sock") && name != own)
                peers.push_back(name);
        }
        closedir(d);
    }
    std::sort(peers.begin(), peers.end());
    for (const std::string& name : peers)
        if (AskPeer(dir + "/" + name, channel, message))
            return true;
    return false;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) uint32_t SENDMESSAGE(uint32_t value, uint16_t word, uint16_t channel)
{
    TheOutbox().Send({value, word, channel});
    return 1;
}

__attribute__((visibility("default"))) uint32_t ISDELIVERED(uint32_t value, uint16_t word, uint16_t channel)
{
    return TheOutbox().IsDelivered({value, word, channel}) ? 1 : 0;
}

__attribute__((visibility("default"))) uint32_t GETMESSAGE(uint32_t* value, uint16_t* word, uint16_t channel)
{
    Message message {};
    if (!value || !word || !Receive(channel, message))
        return 0;
    *value = message.value;
    *word = message.word;
    return 1;
}

} // extern "C"
