import { randomBytes, scrypt, timingSafeEqual } from "node:crypto";
import { promisify } from "node:util";

const scryptAsync = promisify(scrypt);
const keyLength = 64;

export const minimumPasswordLength = 8;

export const messages = {
  invalidEmail: "Enter a valid e-mail address.",
  shortPassword: `The password must be at least ${minimumPasswordLength} characters.`,
  missingCredentials: "E-mail and password are required.",
  accountExists: "An account with this e-mail address already exists.",
  wrongCredentials: "Wrong e-mail address or password.",
};

const emailPattern = /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/;

export class AccountError extends Error {
  constructor(status, message) {
    super(message);
    this.status = status;
  }
}

async function hashPassword(password, salt) {
  return scryptAsync(password.normalize("NFC"), salt, keyLength);
}

// Users and their tokens, in memory for the life of the process.
export class Accounts {
  #users = new Map(); // e-mail (lower case) -> { user, salt, hash }
  #sessions = new Map(); // token -> e-mail key
  #dummySalt = randomBytes(16);

  async register(email, password) {
    const { key, shown } = this.#checkCredentials(email, password);
    if (shown.length > 254 || !emailPattern.test(shown))
      throw new AccountError(400, messages.invalidEmail);
    if (password.length < minimumPasswordLength) {
      throw new AccountError(400, messages.shortPassword);
    }
    if (this.#users.has(key)) throw new AccountError(409, messages.accountExists);
    const salt = randomBytes(16);
    const hash = await hashPassword(password, salt);
    // Two registrations may race through the hashing; the first one wins.
    if (this.#users.has(key)) throw new AccountError(409, messages.accountExists);
    const user = { id: randomBytes(8).toString("hex"), email: shown };
    this.#users.set(key, { user, salt, hash });
    return this.#openSession(key);
  }

  async login(email, password) {
    const { key } = this.#checkCredentials(email, password);
    const account = this.#users.get(key);
    // Hash even for an unknown address, so the answer takes as long either way.
    const hash = await hashPassword(password, account ? account.salt : this.#dummySalt);
    if (!account || !timingSafeEqual(hash, account.hash)) {
      throw new AccountError(401, messages.wrongCredentials);
    }
    return this.#openSession(key);
  }

  userForToken(token) {
    const key = this.#sessions.get(token);
    return key === undefined ? null : this.#users.get(key).user;
  }

  #checkCredentials(email, password) {
    if (typeof email !== "string" || typeof password !== "string" || email.trim() === "") {
      throw new AccountError(400, messages.missingCredentials);
    }
    const shown = email.trim();
    return { key: shown.toLowerCase(), shown };
  }

  #openSession(key) {
    const token = randomBytes(32).toString("base64url");
    this.#sessions.set(token, key);
    return { token, user: { ...this.#users.get(key).user } };
  }
}
