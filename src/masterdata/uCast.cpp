/*
 * Encrypts and decrypts files and byte arrays with Triple DES, keyed by the SHA-1 digest of a
 * fixed pass phrase. Each call of run first opens the source, which is a file or a given device.
 * It then opens the destination, which is an atomically replaced private file or a given device.
 * process derives the key, the IV and both OpenSSL contexts through Cipher::init and streams the
 * input in chunks: whole 8-byte blocks go through CBC, and a trailing partial block is XORed with
 * the encrypted last ciphertext block. The output is therefore exactly as long as the input, and
 * the cipher state is wiped whenever process returns.
 */
#include "masterdata/uCast.h"

#include "platform/FileSystem.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cerrno>
#include <cstring>

namespace tolvane {

namespace {

using Block = std::array<unsigned char, 8>;

// Frees the context whenever the owning pointer is reset or destroyed, so the reset() calls in
// wipe and init release the old contexts.
struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

// Absolute path with the platform's separators, used only in error texts.
QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The system's text for errno when it is set, else the fallback, which is Qt's own error string.
QString osText(const QString& fallback)
{
    const int err = errno;
    return err != 0 ? fs::systemErrorText(err) : fallback;
}

} // namespace

// The cipher state: the key, the IV and the running chaining value, plus an initialised flag.
// The three DES key schedules live inside OpenSSL's contexts.
struct TCast::Cipher {
    unsigned char key[24] = {};
    Block iv{};
    Block chain{};
    bool initialised = false;
    CtxPtr cbc; // CBC over whole blocks, in the direction of the operation
    CtxPtr ecb; // single-block encryption, for the IV and the final partial block

    void wipe()
    {
        OPENSSL_cleanse(key, sizeof key);
        iv.fill(0xFF);
        chain.fill(0xFF);
        cbc.reset();
        ecb.reset();
        initialised = false;
    }

    // Always runs in the encryption direction, even while decrypting, because both the IV and the
    // keystream for a partial block need the forward cipher.
    bool encryptBlock(const unsigned char* in, unsigned char* out)
    {
        int len = 0;
        return EVP_EncryptUpdate(ecb.get(), out, &len, in, 8) == 1 && len == 8;
    }

    bool init(const QByteArray& passPhrase, Direction direction)
    {
        // Re-initialising drops the old contexts and key first.
        if (initialised)
            wipe();
        unsigned char hash[SHA_DIGEST_LENGTH];
        if (!SHA1(reinterpret_cast<const unsigned char*>(passPhrase.constData()), size_t(passPhrase.size()),
                  hash))
            return false;
        // The 24-byte key gets the 20 digest bytes at the front, and bytes 20 to 23 stay zero.
        std::memset(key, 0, sizeof key);
        std::memcpy(key, hash, sizeof hash);
        OPENSSL_cleanse(hash, sizeof hash);

        ecb.reset(EVP_CIPHER_CTX_new());
        if (!ecb || EVP_EncryptInit_ex(ecb.get(), EVP_des_ede3_ecb(), nullptr, key, nullptr) != 1)
            return false;
        EVP_CIPHER_CTX_set_padding(ecb.get(), 0);
        const Block zero{};
        // The IV is the encryption of an all-zero block, so it depends only on the pass phrase.
        if (!encryptBlock(zero.data(), iv.data()))
            return false;
        // chain starts at the IV, so an input shorter than 8 bytes is XORed with the encryption of
        // the IV.
        chain = iv;

        cbc.reset(EVP_CIPHER_CTX_new());
        if (!cbc || EVP_CipherInit_ex(cbc.get(), EVP_des_ede3_cbc(), nullptr, key, iv.data(),
                                      direction == Direction::Encrypt ? 1 : 0) != 1)
            return false;
        // With padding on, decryption would hold back the last block, and the len != whole check
        // in process would then fail.
        EVP_CIPHER_CTX_set_padding(cbc.get(), 0);
        initialised = true;
        return true;
    }
};

// The cipher starts uninitialised; process derives its key from FPassPhrase on every call.
TCast::TCast()
    : FCipher(std::make_unique<Cipher>()), FPassPhrase(QByteArrayLiteral("5ca35a9b6d926107d9a0b786"))
{
}

TCast::~TCast()
{
    FCipher->wipe();
}

TCast::Failure TCast::process(Direction direction, QIODevice& in, QIODevice& out, int& err)
{
    // Its destructor runs on every return path of process, so the buffers and the key never
    // outlive the call.
    struct Wipe {
        unsigned char* a;
        unsigned char* b;
        Cipher& cipher;
        ~Wipe()
        {
            OPENSSL_cleanse(a, kBufferSize);
            OPENSSL_cleanse(b, kBufferSize);
            cipher.wipe();
        }
    };
    unsigned char buffer[kBufferSize];
    unsigned char output[kBufferSize];
    const Wipe wipe{buffer, output, *FCipher};
    if (!FCipher->init(FPassPhrase, direction))
        return Failure::Key;

    // Exactly in.size() bytes are read; a short read is reported as Failure::Read.
    qint64 remaining = in.size();
    while (remaining > 0) {
        const qint64 want = std::min<qint64>(remaining, kBufferSize);
        // Cleared so that an errno left by earlier calls is not reported; EIO stands in when the
        // read sets none.
        errno = 0;
        if (in.read(reinterpret_cast<char*>(buffer), want) != want) {
            err = errno != 0 ? errno : EIO;
            return Failure::Read;
        }
        remaining -= want;
        // Rounds down to whole blocks: for want = 21, whole = 16 and rest = 5.
        const int whole = int(want) & ~7;
        if (whole > 0) {
            int len = 0;
            // The CBC context keeps its own chaining between chunks; chain is kept only for the
            // partial block.
            if (EVP_CipherUpdate(FCipher->cbc.get(), output, &len, buffer, whole) != 1 || len != whole)
                return Failure::Key;
            // The chaining value is the last ciphertext block: the output when encrypting,
            // the input when decrypting.
            const unsigned char* cipherText = direction == Direction::Encrypt ? output : buffer;
            std::memcpy(FCipher->chain.data(), cipherText + whole - 8, 8);
        }
        const int rest = int(want) - whole;
        if (rest > 0) {
            // Only the last chunk can end in a partial block.
            Block s{};
            if (!FCipher->encryptBlock(FCipher->chain.data(), s.data()))
                return Failure::Key;
            // XOR is its own inverse, so encryption and decryption share this loop: with rest = 5,
            // output bytes 16 to 20 are the input bytes XOR the first 5 bytes of E(chain).
            for (int i = 0; i < rest; ++i)
                output[whole + i] = buffer[whole + i] ^ s[size_t(i)];
        }
        if (!fs::writeFully(out, reinterpret_cast<const char*>(output), want, &err))
            return Failure::Write;
    }
    return Failure::None;
}

void TCast::run(Direction direction, const QString& source, QIODevice* sourceDevice, const QString& dest,
                QIODevice* destDevice, QString& errorText)
{
    errorText.clear();
    auto cannotOpen = [&](const QString& reason) {
        errorText = QStringLiteral("Datei ") + nativePath(source) +
                    QStringLiteral(" kann nicht geöffnet werden. ") + reason;
    };
    auto cannotCreate = [&](const QString& reason) {
        errorText = QStringLiteral("Datei \"") + nativePath(dest) +
                    QStringLiteral("\" kann nicht erstellt werden. ") + reason;
    };

    QFile sourceFile;
    QIODevice* in = sourceDevice;
    if (!in) {
        sourceFile.setFileName(source);
        errno = 0;
        // isFile rejects directories and other non-files before open is tried.
        if (!QFileInfo(source).isFile() || !sourceFile.open(QIODevice::ReadOnly)) {
            // A missing source is reported with the ENOENT text rather than whatever errno holds.
            cannotOpen(QFileInfo::exists(source) ? osText(sourceFile.errorString())
                                                 : fs::systemErrorText(ENOENT));
            return;
        }
        in = &sourceFile;
    }
    // The key file is replaced only once the new one is complete, so a failure keeps the old one.
    // Only its owner may read it: the pass phrase inside is protected by nothing else.
    fs::AtomicFile destFile(dest, fs::Access::Private);
    QIODevice* out = destDevice;
    if (!out) {
        int err = 0;
        if (!destFile.open(&err)) {
            cannotCreate(fs::systemErrorText(err));
            return;
        }
        out = &destFile.device();
    }
    int err = 0;
    switch (process(direction, *in, *out, err)) {
    case Failure::None:
        break;
    case Failure::Key:
        errorText = QStringLiteral("Der Schlüssel der Key-Datei konnte nicht gebildet werden.");
        break;
    case Failure::Read:
        cannotOpen(fs::systemErrorText(err));
        break;
    case Failure::Write:
        cannotCreate(fs::systemErrorText(err));
        break;
    }
    // With a caller's device there is nothing to commit or cancel; errorText is left for the
    // caller.
    if (destDevice)
        return;
    if (!errorText.isEmpty()) {
        // Removes the temporary file, so an existing destination stays as it was.
        destFile.cancel();
        return;
    }
    int commitErr = 0;
    // A failed replacement is reported like a failed creation.
    if (!destFile.commit(&commitErr))
        cannotCreate(fs::systemErrorText(commitErr));
}

void TCast::EncryptFile(const QString& source, const QString& dest, QString& errorText)
{
    run(Direction::Encrypt, source, nullptr, dest, nullptr, errorText);
}

void TCast::DecryptFile(const QString& source, const QString& dest, QString& errorText)
{
    run(Direction::Decrypt, source, nullptr, dest, nullptr, errorText);
}

void TCast::EncryptToFile(const QByteArray& plain, const QString& dest, QString& errorText)
{
    QBuffer in;
    in.setData(plain);
    in.open(QIODevice::ReadOnly);
    run(Direction::Encrypt, {}, &in, dest, nullptr, errorText);
}

void TCast::DecryptFromFile(const QString& source, QByteArray& plain, QString& errorText)
{
    // Truncate empties plain first, so it ends holding only the decrypted bytes.
    QBuffer out(&plain);
    out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    run(Direction::Decrypt, source, nullptr, {}, &out, errorText);
}

QByteArray TCast::inMemory(Direction direction, const QByteArray& data)
{
    QBuffer in;
    in.setData(data);
    in.open(QIODevice::ReadOnly);
    QByteArray result;
    QBuffer out(&result);
    out.open(QIODevice::WriteOnly);
    QString error;
    // The error text is dropped; on a failure result holds only the chunks written before it.
    run(direction, {}, &in, {}, &out, error);
    return result;
}

QByteArray TCast::encrypt(const QByteArray& plain)
{
    return inMemory(Direction::Encrypt, plain);
}

QByteArray TCast::decrypt(const QByteArray& cipher)
{
    return inMemory(Direction::Decrypt, cipher);
}

} // namespace tolvane
